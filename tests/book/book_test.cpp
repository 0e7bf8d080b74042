// The book as the laboratory relies on it: what is kept comes back exactly, is never changed,
// is found by what the technician searches for, survives other writers, a killed writer, a
// full disk and a read-only file, and a book it cannot use is named with its cause.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <SQLiteCpp/SQLiteCpp.h>

#include <array>
#include <atomic>
#include <bit>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <thread>
#include <tuple>

#include "book/book.h"
#include "book/store.h"
#include "book/fixed_points.h"
#include "book/triple_point.h"

namespace its90::book {
namespace {

namespace fs = std::filesystem;
using Cause = Problem::Cause;

class BookFile : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/its90-book-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        path = (dir / "book.sqlite").string();
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path dir;
    std::string path;
};


// ---- Both stores -------------------------------------------------------------------------
// The same book on an SQLite file and on a PostgreSQL server of the tests' own (started by the
// ctest fixture postgres_server, its folder in ITS90_TEST_POSTGRES): each test a new database.

enum class StoreKind { SQLite, PostgreSQL };

std::string server_folder() {
    const char* folder = std::getenv("ITS90_TEST_POSTGRES");
    return folder != nullptr ? folder : "";
}

std::string server_uri(const std::string& database, const std::string& login = "its90", const std::string& password = "") {
    return "postgresql://" + login + (password.empty() ? "" : ":" + password) + "@/" + database + "?host=" + server_folder();
}

// The server as its owner, outside any book: for setting up and taking down test databases,
// and for trying what no book would do.
std::unique_ptr<store::Connection> server_owner(const std::string& database = "postgres") {
    return store::open_postgresql(server_uri(database), Book::Access::ReadWrite);
}

class EitherStore : public BookFile, public ::testing::WithParamInterface<StoreKind> {
protected:
    void SetUp() override {
        BookFile::SetUp();
        if (GetParam() == StoreKind::SQLite) {
            location = path;
            return;
        }
        // Never skipped: a suite that cannot reach its server fails.
        ASSERT_FALSE(server_folder().empty()) << "ITS90_TEST_POSTGRES names no server folder (tests/book/postgres_server.sh)";
        static int made = 0;
        database = "book_" + std::to_string(getpid()) + "_" + std::to_string(++made);
        ASSERT_NO_THROW(server_owner()->script("CREATE DATABASE " + database));
        location = server_uri(database);
    }
    void TearDown() override {
        if (!database.empty()) {
            try {
                server_owner()->script("DROP DATABASE IF EXISTS " + database + " WITH (FORCE)");
            } catch (const Failure& f) {
                ADD_FAILURE() << f.what();
            }
        }
        BookFile::TearDown();
    }
    bool on_server() const { return GetParam() == StoreKind::PostgreSQL; }
    // Runs SQL on the store as its owner, outside the book: whether the store refused it.
    bool store_refuses(const std::string& sql) {
        try {
            owner().script(sql);
            return false;
        } catch (const Failure&) {
            return true;
        }
    }
    store::Connection& owner() {
        if (!owner_) owner_ = store::open(location, Book::Access::ReadWrite).connection;
        return *owner_;
    }
    // How many rows the store's own query counts.
    std::int64_t count(const std::string& sql) { return owner().integer(sql).value_or(-1); }
    std::string location;
    std::string database;
    std::unique_ptr<store::Connection> owner_;
};

INSTANTIATE_TEST_SUITE_P(Stores, EitherStore, ::testing::Values(StoreKind::SQLite, StoreKind::PostgreSQL),
                         [](const auto& info) { return info.param == StoreKind::SQLite ? "SQLite" : "PostgreSQL"; });

Record fixed_point(std::string number, double zinc, std::string date = "2026-12-09 10:00:00") {
    Record r;
    r.kind = Kind::FixedPoint;
    r.number = std::move(number);
    r.type = "S";
    r.operator_name = "王工";
    r.date = std::move(date);
    r.program_version = "test";
    r.inputs = fields_of({{zinc, 5.87013, 10.5848}, calibration::MiddlePoint::Aluminium, std::nullopt});
    r.document = "t_C,emf_mV\r\n";
    return r;
}

Cause cause_of_opening(const std::string& path, Book::Access access = Book::Access::ReadWrite) {
    try {
        Book book(path, access);
    } catch (const Failure& f) {
        EXPECT_EQ(f.problem().path, path);
        EXPECT_FALSE(f.problem().detail.empty());
        return f.problem().cause;
    }
    ADD_FAILURE() << path << " opened";
    return Cause::Failed;
}

TEST_P(EitherStore, AKeptRecordComesBackExactly) {
    Record r = fixed_point("S-2019-031", 0.1 + 0.2);  // a double with no short decimal
    r.notes = "复检, \"quoted\"\nsecond line";
    r.inputs.push_back({"budget", "line one\tμV\nline two"});
    r.document = "\xEF\xBB\xBF" "a,b\r\n\"c,d\",e\r\n";
    Book book(location);
    const std::int64_t id = book.keep(r);
    const std::optional<Record> back = book.find(id);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->number, r.number);
    EXPECT_EQ(back->operator_name, r.operator_name);
    EXPECT_EQ(back->notes, r.notes);
    EXPECT_EQ(back->date, r.date);
    EXPECT_EQ(back->program_version, r.program_version);
    EXPECT_EQ(back->inputs, r.inputs);
    EXPECT_EQ(back->document, r.document);
    const std::optional<FixedPointInputs> inputs = fixed_point_inputs(*back);
    ASSERT_TRUE(inputs);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(inputs->emfs[0]), std::bit_cast<std::uint64_t>(0.1 + 0.2));
    EXPECT_FALSE(book.find(id + 1));
}

TEST_P(EitherStore, TheSameRecordIssuedAgainThatDayIsKeptOnce) {
    Book book(location);
    const std::int64_t first = book.keep(fixed_point("S-1", 3.45689, "2026-12-09 10:00:00"));
    struct Case {
        const char* what;
        Record record;
        bool same;
    };
    Record other_operator = fixed_point("S-1", 3.45689, "2026-12-09 10:05:00");
    other_operator.operator_name = "李工";
    const Case cases[] = {
        {"printed after it was saved", fixed_point("S-1", 3.45689, "2026-12-09 17:59:59"), true},
        {"another EMF", fixed_point("S-1", 3.45690, "2026-12-09 10:01:00"), false},
        {"another day", fixed_point("S-1", 3.45689, "2026-12-10 10:00:00"), false},
        {"another standard", fixed_point("S-2", 3.45689, "2026-12-09 10:00:00"), false},
        {"another operator", other_operator, false},
    };
    for (const Case& c : cases) {
        const std::int64_t id = book.keep(c.record);
        EXPECT_EQ(id == first, c.same) << c.what;
    }
}

TEST_P(EitherStore, ACorrectionNamesTheRecordItReplaces) {
    Book book(location);
    const std::int64_t wrong = book.keep(fixed_point("S-1", 3.45689));
    Record corrected = fixed_point("S-1", 3.45679);
    corrected.replaces = wrong;
    corrected.reason = "锌点电势录入有误";
    const std::int64_t right = book.keep(corrected);
    EXPECT_EQ(book.find(wrong)->replaced_by, right);
    EXPECT_EQ(book.find(right)->replaces, wrong);
    EXPECT_EQ(book.find(right)->reason, "锌点电势录入有误");
    ASSERT_EQ(book.history(Kind::FixedPoint, "S-1").size(), 1u);
    EXPECT_EQ(book.latest(Kind::FixedPoint, "S-1")->id, right);

    struct Case {
        const char* what;
        std::int64_t replaces;
        const char* number;
        Cause cause;
    };
    const Case refused[] = {
        {"no such record", right + 10, "S-1", Cause::NoSuchRecord},
        {"another standard's", right, "S-2", Cause::Failed},
        {"replaced already", wrong, "S-1", Cause::Failed},
        {"without its reason", right, "S-1", Cause::NoReason},
    };
    for (const Case& c : refused) {
        Record r = fixed_point(c.number, 3.4);
        r.replaces = c.replaces;
        if (c.cause != Cause::NoReason) r.reason = "录入有误";
        try {
            book.keep(r);
            ADD_FAILURE() << c.what << ": kept";
        } catch (const Failure& f) {
            EXPECT_EQ(f.problem().cause, c.cause) << c.what;
        }
    }
    EXPECT_EQ(book.list({}).size(), 2u);  // nothing of the refused ones was kept
}

TEST_P(EitherStore, AKeptRecordIsNeverChangedNorRemoved) {
    const std::int64_t id = Book(location).keep(fixed_point("S-1", 3.45689));
    for (const char* sql : {"UPDATE records SET number = 'X'", "DELETE FROM records", "UPDATE inputs SET value = '0'",
                            "DELETE FROM inputs", "UPDATE documents SET document = ''", "DELETE FROM documents",
                            "UPDATE record_numbers SET number = 'x'", "DELETE FROM record_numbers",
                            "UPDATE book_identity SET name = 'x'"}) {
        EXPECT_TRUE(store_refuses(sql)) << sql;
    }
    if (on_server()) EXPECT_TRUE(store_refuses("TRUNCATE records CASCADE"));
    EXPECT_EQ(Book(location).find(id)->number, "S-1");
}

TEST_P(EitherStore, TheListFindsByNumberTypeOperatorAndDate) {
    Book book(location);
    Record comparison = fixed_point("K-7", 1);
    comparison.kind = Kind::Comparison;
    comparison.type = "K";
    comparison.operator_name = "李工";
    comparison.date = "2026-03-01 09:00:00";
    comparison.inputs = {{"standard_number", "S-2019-031"}, {"working_1_number", "K-2023-118"}, {"point_1_standard_1", "3.14159"}};
    book.keep(comparison);
    book.keep(fixed_point("S-2019-031", 3.4, "2025-11-30 23:59:59"));
    book.keep(fixed_point("S-2019-031", 3.5, "2026-12-01 08:00:00"));
    book.keep(fixed_point("S-2020-002", 3.6, "2026-12-02 08:00:00"));

    struct Case {
        const char* what;
        Query query;
        std::vector<std::string> dates;  // newest first
    };
    const Case cases[] = {
        {"everything", {}, {"2026-12-02 08:00:00", "2026-12-01 08:00:00", "2026-03-01 09:00:00", "2025-11-30 23:59:59"}},
        {"part of a number", {.number = "2019"}, {"2026-12-01 08:00:00", "2026-03-01 09:00:00", "2025-11-30 23:59:59"}},
        {"a number in another case", {.number = "s-2020"}, {"2026-12-02 08:00:00"}},
        {"a working thermocouple's number", {.number = "k-2023"}, {"2026-03-01 09:00:00"}},
        {"a standard's, among the inputs too", {.number = "2019-031"},
         {"2026-12-01 08:00:00", "2026-03-01 09:00:00", "2025-11-30 23:59:59"}},
        {"a type", {.type = "K"}, {"2026-03-01 09:00:00"}},
        {"a kind", {.kind = Kind::FixedPoint, .date_from = "2026-01-01"}, {"2026-12-02 08:00:00", "2026-12-01 08:00:00"}},
        {"an operator", {.operator_name = "王"}, {"2026-12-02 08:00:00", "2026-12-01 08:00:00", "2025-11-30 23:59:59"}},
        {"a day, both ends included", {.date_from = "2025-11-30", .date_to = "2026-12-01"},
         {"2026-12-01 08:00:00", "2026-03-01 09:00:00", "2025-11-30 23:59:59"}},
        {"a month and a year", {.date_from = "2026-03", .date_to = "2026"},
         {"2026-12-02 08:00:00", "2026-12-01 08:00:00", "2026-03-01 09:00:00"}},
        {"not a reading", {.number = "3.14"}, {}},
        {"nothing", {.number = "%"}, {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> dates;
        for (const Record& r : book.list(c.query)) dates.push_back(r.date);
        EXPECT_EQ(dates, c.dates) << c.what;
    }
}

TEST_F(BookFile, EveryEarlierSchemaIsBroughtUpToDate) {
    for (int version = 0; version < kSchemaVersion; ++version) {
        const std::string file = (dir / ("v" + std::to_string(version) + ".sqlite")).string();
        create_book_at_version(file, version);
        Book book(file);
        EXPECT_EQ(SQLite::Database(file).execAndGet("PRAGMA user_version").getInt(), kSchemaVersion);
        const std::int64_t id = book.keep(fixed_point("S-1", 3.45689));
        EXPECT_EQ(book.find(id)->number, "S-1") << "from version " << version;
        EXPECT_EQ(book.start_run({0, "2026-12-09 10:00:00", "tcp://127.0.0.1:5025", "generic", "", "plan", "1", std::nullopt, false}), 1)
            << "from version " << version;
    }
    // Records kept before their documents moved apart and their numbers were indexed: each
    // document whole, each found by its own number and by an input's.
    for (int version = 1; version < 5; ++version) {
        const std::string file = (dir / ("documents-v" + std::to_string(version) + ".sqlite")).string();
        create_book_at_version(file, version);
        std::int64_t id = 0;
        {
            SQLite::Database old(file, SQLite::OPEN_READWRITE);
            old.exec("INSERT INTO records (kind, number, type, operator, notes, date, program_version, document) "
                     "VALUES ('comparison', 'BJ-2024-07', 'K', '', '', '2024-01-01 09:00:00', '0.1.0', 'a,b\r\n1,2\r\n')");
            id = old.getLastInsertRowid();
            old.exec("INSERT INTO inputs VALUES (" + std::to_string(id) + ", 0, 'standard_number', 'S-2019-031')");
            old.exec("INSERT INTO inputs VALUES (" + std::to_string(id) + ", 1, 'reading_1', 'Z-99')");
        }
        Book book(file);
        EXPECT_EQ(book.find(id)->document, "a,b\r\n1,2\r\n") << "from version " << version;
        for (const char* number : {"bj-2024", "2019-031"}) {
            const std::vector<Record> found = book.list({.number = number});
            ASSERT_EQ(found.size(), 1u) << number << " from version " << version;
            EXPECT_EQ(found[0].id, id);
        }
        EXPECT_TRUE(book.list({.number = "Z-99"}).empty());  // an input not named *number
    }
    // Read by a new version of the program: brought up to date first, its records as kept.
    {
        const std::string file = (dir / "read-v4.sqlite").string();
        create_book_at_version(file, 4);
        SQLite::Database(file, SQLite::OPEN_READWRITE)
            .exec("INSERT INTO records (kind, number, type, operator, notes, date, program_version, document) "
                  "VALUES ('fixed-point', 'S-9', 'S', '', '', '2025-01-01 09:00:00', '0.1.0', 'kept')");
        EXPECT_THROW(Book(file, Book::Access::ReadOnly), Failure);  // read-only itself writes nothing
        const std::unique_ptr<Book> read = Book::to_read(file);
        ASSERT_EQ(read->list({.number = "s-9"}).size(), 1u);
        EXPECT_EQ(read->find(read->list({})[0].id)->document, "kept");
        EXPECT_EQ(SQLite::Database(file).execAndGet("PRAGMA user_version").getInt(), kSchemaVersion);
    }
    // An empty file is a new book too.
    const std::string empty = (dir / "empty.sqlite").string();
    std::ofstream{empty};
    EXPECT_EQ(Book(empty).list({}).size(), 0u);
}

TEST_F(BookFile, ItIsWrittenAheadWithForeignKeysAndABusyTimeout) {
    Book book(path);
    book.keep(fixed_point("S-1", 3.45689));
    SQLite::Database db(path);
    EXPECT_EQ(db.execAndGet("PRAGMA journal_mode").getString(), "wal");
    // The inputs' reference to their record holds: no input without a record.
    db.exec("PRAGMA foreign_keys = ON");
    EXPECT_THROW(db.exec("INSERT INTO inputs VALUES (999, 0, 'x', '1')"), SQLite::Exception);
    // A writer holding the book makes another wait, then give up, not fail at once.
    SQLite::Database holder(path, SQLite::OPEN_READWRITE);
    holder.exec("BEGIN IMMEDIATE");
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        holder.exec("COMMIT");
    });
    EXPECT_NO_THROW(book.keep(fixed_point("S-1", 3.5)));
    release.join();
}

TEST_F(BookFile, ABookThatCannotBeUsedIsNamedWithItsCause) {
    std::ofstream(dir / "junk.sqlite") << "not a database, just some text of more than a few bytes\n";
    create_book_at_version((dir / "newer.sqlite").string(), 0);
    SQLite::Database((dir / "newer.sqlite").string(), SQLite::OPEN_READWRITE).exec("PRAGMA user_version = 99");
    SQLite::Database((dir / "negative.sqlite").string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE)
        .exec("PRAGMA user_version = -1903325811");
    struct Case {
        std::string path;
        Book::Access access;
        Cause cause;
    };
    const Case cases[] = {
        {(dir / "missing" / "book.sqlite").string(), Book::Access::ReadWrite, Cause::CannotOpen},
        {dir.string(), Book::Access::ReadWrite, Cause::CannotOpen},
        {(dir / "junk.sqlite").string(), Book::Access::ReadWrite, Cause::NotABook},
        {(dir / "junk.sqlite").string(), Book::Access::ReadOnly, Cause::NotABook},
        {(dir / "newer.sqlite").string(), Book::Access::ReadWrite, Cause::NewerVersion},
        {(dir / "newer.sqlite").string(), Book::Access::ReadOnly, Cause::NewerVersion},
        {(dir / "none.sqlite").string(), Book::Access::ReadOnly, Cause::CannotOpen},
        // A negative schema version (found by fuzzing: it indexed the migrations before them).
        {(dir / "negative.sqlite").string(), Book::Access::ReadWrite, Cause::NotABook},
        {(dir / "negative.sqlite").string(), Book::Access::ReadOnly, Cause::NotABook},
    };
    for (const Case& c : cases) EXPECT_EQ(cause_of_opening(c.path, c.access), c.cause) << c.path;
    EXPECT_FALSE(fs::exists(dir / "none.sqlite"));  // reading never makes a book
}

TEST_P(EitherStore, AStandardsHistoryIsRecomputedFromItsInputs) {
    Book book(location);
    book.keep(fixed_point("S-1", 3.45689, "2024-05-01 09:00:00"));
    Record wrong = fixed_point("S-1", 3.0, "2025-05-01 09:00:00");
    const std::int64_t wrong_id = book.keep(wrong);
    Record right = fixed_point("S-1", 3.45789, "2025-05-02 09:00:00");
    right.replaces = wrong_id;
    right.reason = "铜点电势录入有误";
    book.keep(right);
    book.keep(fixed_point("S-2", 3.46, "2025-06-01 09:00:00"));

    const std::vector<Calibrated> history = standard_history(book, "S-1");
    ASSERT_EQ(history.size(), 2u);  // the replaced record is not part of it
    EXPECT_EQ(history[0].record.date, "2024-05-01 09:00:00");
    EXPECT_EQ(history[1].record.date, "2025-05-02 09:00:00");
    // Recomputed as typed: the deviation at zinc is the EMF less E90_S there.
    EXPECT_NEAR(history[1].calibration.deviations[0] - history[0].calibration.deviations[0], 0.001, 1e-12);
    EXPECT_NEAR(drift_uV(history[0].table[1], history[1].table[1]), 1.0, 0.6);
}

// One calibration issued twice the same day (before and after its budget was set) is one
// entry of the history, the later record standing for it; the same EMFs on another day, or
// other EMFs that day, are calibrations of their own.
TEST_P(EitherStore, AStandardsHistoryCountsACalibrationOnce) {
    Book book(location);
    book.keep(fixed_point("S-1", 3.45689, "2026-05-01 09:00:00"));
    Record with_budget = fixed_point("S-1", 3.45689, "2026-05-01 09:20:00");
    with_budget.inputs.push_back({"u_zinc_uV", "1.5"});
    const std::int64_t later = book.keep(with_budget);
    book.keep(fixed_point("S-1", 3.45789, "2026-05-01 11:00:00"));  // measured again that day
    book.keep(fixed_point("S-1", 3.45689, "2026-05-02 09:00:00"));  // and the next
    const std::vector<Calibrated> history = standard_history(book, "S-1");
    ASSERT_EQ(history.size(), 3u);
    EXPECT_EQ(history[0].record.id, later);
    EXPECT_EQ(history[1].inputs.emfs[0], 3.45789);
    EXPECT_EQ(history[2].record.date, "2026-05-02 09:00:00");
}

Record sprt_page(std::string number, std::string r_tpw, std::string date, bool fitted = true) {
    Record r = fixed_point(std::move(number), 3.4, std::move(date));
    r.kind = Kind::Resistance;
    r.type = "SPRT";
    r.inputs = {{"page", "sprt"}, {"fitted", fitted ? "1" : "0"}, {"range", "TPW-Zn"}, {"r_tpw", std::move(r_tpw)}};
    return r;
}

// An SPRT's R_TPW at its calibration and at each check, as typed (a comma too), a replaced
// record and another thermometer's, a CVD page and an R_TPW that is no number left out, and
// the same R_TPW kept twice one day counted once.
TEST_P(EitherStore, AnSprtsTriplePointResistanceOverTime) {
    Book book(location);
    book.keep(sprt_page("SPRT-5", "25.5", "2024-05-01 09:00:00"));
    const std::int64_t wrong = book.keep(sprt_page("SPRT-5", "25.05", "2025-05-01 09:00:00", false));
    Record right = sprt_page("SPRT-5", "25.5002", "2025-05-01 10:00:00", false);
    right.replaces = wrong;
    right.reason = "Rtp 录入有误";
    book.keep(right);
    Record again = right;
    again.replaces.reset();
    again.date = "2025-05-01 15:00:00";
    again.notes = "又存一次";
    const std::int64_t later = book.keep(again);
    book.keep(sprt_page("SPRT-5", "25,4999", "2026-05-01 09:00:00", false));
    book.keep(sprt_page("SPRT-5", "Rtp?", "2026-06-01 09:00:00", false));
    book.keep(sprt_page("SPRT-6", "25.6", "2026-05-01 09:00:00"));
    Record cvd = sprt_page("SPRT-5", "100", "2026-07-01 09:00:00");
    cvd.type = "CVD";
    cvd.inputs[0].value = "cvd";
    book.keep(cvd);

    const std::vector<TriplePointResistance> history = triple_point_history(book, "SPRT-5");
    ASSERT_EQ(history.size(), 3u);
    EXPECT_TRUE(history[0].fitted);
    EXPECT_EQ(history[0].range, "TPW-Zn");
    EXPECT_EQ(history[1].record.id, later);
    EXPECT_FALSE(history[1].fitted);
    EXPECT_EQ(history[2].r_tpw, 25.4999);
    // 0.2 mohm on 25.5 ohm is 1.9665 mK at 0.01 degC: 0.0002 / (25.5 * 0.0039885285).
    EXPECT_NEAR(tpw_drift_mK(history[0].r_tpw, history[1].r_tpw), 0.0002 / (25.5 * 0.0039885285) * 1000, 1e-6);
    EXPECT_EQ(tpw_drift_mK(25.5, 25.5), 0);
    EXPECT_TRUE(triple_point_history(book, "SPRT-7").empty());
}

TEST_P(EitherStore, ABackUpIsACompleteBookOfItsOwn) {
    Book book(location);
    for (int i = 0; i < 5; ++i) book.keep(fixed_point("S-1", 3.4 + i * 1e-5));
    const std::string copy = (dir / "copy.sqlite").string();
    book.back_up(copy);
    EXPECT_EQ(SQLite::Database(copy).execAndGet("PRAGMA integrity_check").getString(), "ok");
    EXPECT_EQ(Book(copy, Book::Access::ReadOnly).list({}).back().id, book.list({}).back().id);  // under their own ids
    const std::vector<Record> kept = Book(copy, Book::Access::ReadOnly).list({});
    ASSERT_EQ(kept.size(), 5u);
    EXPECT_TRUE(kept[0].inputs.empty());  // the list gives identifications only
    EXPECT_EQ(Book(copy, Book::Access::ReadOnly).find(kept[0].id)->inputs, book.find(kept[0].id)->inputs);
    // Never over a file that is there.
    try {
        book.back_up(copy);
        ADD_FAILURE() << "backed up over " << copy;
    } catch (const Failure& f) {
        EXPECT_EQ(f.problem().path, copy);
    }
    EXPECT_EQ(Book(copy, Book::Access::ReadOnly).list({}).size(), 5u);
}

// A keep is one transaction: a failure between the record and its last input (planted here
// as a trigger on the inputs) leaves neither.
TEST_P(EitherStore, AKeepFailingHalfWayLeavesNothing) {
    Book book(location);
    book.keep(fixed_point("S-1", 3.45689));
    ASSERT_FALSE(store_refuses(on_server() ? "CREATE FUNCTION planted() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                                       "RAISE EXCEPTION 'planted failure'; END $$; "
                                       "CREATE TRIGGER planted AFTER INSERT ON inputs FOR EACH ROW WHEN (NEW.position = 2) "
                                       "EXECUTE FUNCTION planted()"
                                     : "CREATE TRIGGER planted AFTER INSERT ON inputs WHEN NEW.position = 2 "
                                       "BEGIN SELECT RAISE(FAIL, 'planted failure'); END"));
    EXPECT_THROW(book.keep(fixed_point("S-2", 3.45789)), Failure);
    EXPECT_EQ(count("SELECT count(*) FROM records"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM inputs WHERE record_id NOT IN (SELECT id FROM records)"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM documents"), 1);
    EXPECT_EQ(book.list({}).size(), 1u);
}

// What the list leaves out and matches exactly: replaced records when asked to, a type as a
// whole word ("S" is not "SPRT"), and a book one version newer than this program.
TEST_P(EitherStore, TheListLeavesOutReplacedRecordsAndMatchesTypesWhole) {
    Book book(location);
    const std::int64_t first = book.keep(fixed_point("S-1", 3.45689));
    Record correction = fixed_point("S-1", 3.45789);
    correction.replaces = first;
    correction.reason = "中间点电势录入有误";
    const std::int64_t second = book.keep(correction);
    Record sprt = fixed_point("T-9", 3.4);
    sprt.kind = Kind::Resistance;
    sprt.type = "SPRT";
    book.keep(sprt);
    Query current;
    current.include_replaced = false;
    current.kind = Kind::FixedPoint;
    const std::vector<Record> now = book.list(current);
    ASSERT_EQ(now.size(), 1u);
    EXPECT_EQ(now[0].id, second);
    Query type_s;
    type_s.type = "S";
    for (const Record& r : book.list(type_s)) EXPECT_EQ(r.type, "S") << r.id;
    EXPECT_EQ(book.list(type_s).size(), 2u);
}

// A book a later version of the program has written is refused, to write and to read.
TEST_P(EitherStore, ABookOfALaterVersionIsRefused) {
    Book(location).keep(fixed_point("S-1", 3.45689));
    ASSERT_FALSE(store_refuses(on_server() ? "UPDATE book_schema SET version = " + std::to_string(kSchemaVersion + 1)
                                     : "PRAGMA user_version = " + std::to_string(kSchemaVersion + 1)));
    owner_.reset();
    for (const Book::Access access : {Book::Access::ReadWrite, Book::Access::ReadOnly}) {
        try {
            Book book(location, access);
            ADD_FAILURE() << "opened";
        } catch (const Failure& f) {
            EXPECT_EQ(f.problem().cause, Cause::NewerVersion);
            EXPECT_EQ(f.problem().version, kSchemaVersion + 1);
        }
    }
}

// A laboratory's budgets kept for reuse: the newest of each laboratory and name stands, none is
// changed, and a book of the first version keeps its records when budgets come to it.
TEST_F(BookFile, BudgetsAreKeptByLaboratoryAndName) {
    create_book_at_version(path, 1);
    std::int64_t record = 0;
    {
        SQLite::Database v1(path, SQLite::OPEN_READWRITE);
        v1.exec("INSERT INTO records (kind, number, type, operator, notes, date, program_version, document) "
                "VALUES ('fixed-point', 'S-1', 'S', '', '', '2025-01-01 09:00:00', '0.1.0', 'x')");
        record = v1.getLastInsertRowid();
    }
    Book book(path);
    EXPECT_EQ(book.find(record)->number, "S-1");
    EXPECT_TRUE(book.budgets().empty());
    const auto budget = [](std::string lab, std::string name, std::string value) {
        return KeptBudget{0, std::move(lab), std::move(name), "2026-12-09 10:00", "test", {{"budget_k", "2"}, {"budget_line_1", value}}};
    };
    book.keep_budget(budget("一室", "定点炉", "a"));
    book.keep_budget(budget("二室", "定点炉", "b"));
    const std::int64_t newer = book.keep_budget(budget("一室", "定点炉", "c"));
    const std::vector<KeptBudget> kept = book.budgets();
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].id, newer);
    EXPECT_EQ(kept[0].inputs[1].value, "c");
    EXPECT_EQ(kept[1].laboratory, "二室");
    EXPECT_THROW(SQLite::Database(path, SQLite::OPEN_READWRITE).exec("DELETE FROM budgets"), SQLite::Exception);
    EXPECT_THROW(SQLite::Database(path, SQLite::OPEN_READWRITE).exec("UPDATE budget_inputs SET value = 'x'"), SQLite::Exception);
}

// A day, a month or a year as a query takes them, checked against the calendar.
TEST_P(EitherStore, ARunKeepsEveryReadingAsItArrivedAndEndsOnce) {
    Book book(location);
    const std::int64_t run = book.start_run({0, "2026-12-09 10:00:00", "tcp://127.0.0.1:5025", "generic",
                                             "ITS90,Simulated meter", "plan", "1", std::nullopt, false});
    const std::vector<KeptReading> readings = {
        {0, 0, "standard", "101", "2026-12-09 10:00:01.250", "+3.259130E-03", "3.259130", true},
        {1, 0, "standard", "101", "2026-12-09 10:00:11.250", "+3.259307E-03", "3.259307", false},
        {2, 0, "K-101", "102", "2026-12-09 10:00:11.480", "+1.641759E-02", "16.41759", false},
    };
    for (const KeptReading& r : readings) book.keep_reading(run, r);
    // Each reading is committed as it is kept: another connection sees it at once.
    EXPECT_EQ(Book(location, Book::Access::ReadOnly).run_readings(run), readings);
    ASSERT_EQ(book.runs(true).size(), 1U);
    EXPECT_EQ(book.runs(true)[0].identity, "ITS90,Simulated meter");
    // A reading in one place only, and nothing of a run changed or taken away.
    EXPECT_THROW(book.keep_reading(run, readings[1]), Failure);
    book.end_run(run, true);
    EXPECT_TRUE(book.runs(true).empty());
    EXPECT_TRUE(book.runs()[0].complete);
    EXPECT_TRUE(book.runs()[0].ended);
    EXPECT_THROW(book.end_run(run, false), Failure);  // a run ends once
    EXPECT_TRUE(book.runs()[0].complete);
    EXPECT_EQ(book.run_readings(run), readings);
    for (const char* change : {"UPDATE run_readings SET emf_mV = '3.3'", "DELETE FROM run_readings",
                               "UPDATE runs SET meter = 'x'", "DELETE FROM runs", "DELETE FROM run_ends"}) {
        EXPECT_TRUE(store_refuses(change)) << change;
    }
}

TEST_P(EitherStore, ARecordIsCheckedThenApprovedByOthersEachStepARowOfItsOwn) {
    Book book(location);
    for (const auto& [name, role] : std::vector<std::pair<std::string, Role>>{
             {"张三", Role::Operator}, {"张三", Role::Checker}, {"李四", Role::Checker}, {"王五", Role::Approver},
             {"赵六", Role::Checker}, {"赵六", Role::Approver}, {"李四", Role::Checker}}) {
        book.add_person(name, role);
    }
    ASSERT_EQ(book.people().size(), 4u);
    EXPECT_EQ(book.people()[0].name, "张三");
    Record kept = fixed_point("S-1", 3.45689);
    kept.operator_name = "张三";
    const std::int64_t id = book.keep(kept);
    EXPECT_EQ(book.find(id)->state, State::Kept);
    using Step = SignOff::Step;
    using R = SignOffRefusal;
    const struct {
        Step step;
        const char* person;
        const char* comment;
        std::optional<R> refused;
        State then;
    } steps[] = {
        {Step::Approved, "王五", "", R::NotChecked, State::Kept},
        {Step::Checked, "无名氏", "", R::NoSuchPerson, State::Kept},
        {Step::Checked, "王五", "", R::LacksRole, State::Kept},
        {Step::Checked, "张三", "", R::IsTheOperator, State::Kept},
        {Step::Checked, "李四", "数据与原始记录一致", std::nullopt, State::Checked},
        {Step::Checked, "赵六", "", R::AlreadyChecked, State::Checked},
        {Step::Refused, "李四", " ", R::NoReason, State::Checked},
        {Step::Approved, "李四", "", R::LacksRole, State::Checked},
        {Step::Approved, "王五", "", std::nullopt, State::Approved},
        {Step::Approved, "赵六", "", R::AlreadyApproved, State::Approved},
        {Step::Refused, "赵六", "铜点偏大", R::AlreadyApproved, State::Approved},
    };
    for (const auto& s : steps) {
        EXPECT_EQ(book.sign_off(id, s.step, s.person, s.comment), s.refused) << s.person;
        EXPECT_EQ(book.find(id)->state, s.then) << s.person;
    }
    const std::vector<SignOff> rows = book.sign_offs(id);
    ASSERT_EQ(rows.size(), 2u);  // the refused steps kept nothing
    EXPECT_EQ(rows[0].person, "李四");
    EXPECT_EQ(rows[0].comment, "数据与原始记录一致");
    EXPECT_EQ(rows[1].step, Step::Approved);
    const std::string year = now_text().substr(0, 4);
    EXPECT_EQ(book.certificate_number(id), "WD-" + year + "-0001");
    EXPECT_EQ(book.list({.state = State::Approved}).size(), 1u);
    EXPECT_TRUE(book.list({.state = State::Kept}).empty());

    // Refused back with its reason: a correction of it is signed off instead.
    Record other = fixed_point("S-2", 3.45689);
    other.operator_name = "张三";
    const std::int64_t refused = book.keep(other);
    EXPECT_EQ(book.sign_off(refused, Step::Refused, "赵六", "铝点电势与原始记录不符"), std::nullopt);
    EXPECT_EQ(book.find(refused)->state, State::Refused);
    EXPECT_EQ(book.sign_off(refused, Step::Checked, "李四"), R::AlreadyRefused);
    Record correction = fixed_point("S-2", 3.45699);
    correction.operator_name = "张三";
    correction.replaces = refused;
    correction.reason = "铝点电势按原始记录更正";
    const std::int64_t corrected = book.keep(correction);
    EXPECT_EQ(book.sign_off(refused, Step::Checked, "李四"), R::Replaced);
    EXPECT_EQ(book.sign_off(corrected, Step::Checked, "李四"), std::nullopt);
    // The laboratory's own pattern numbers on from the year's last.
    book.set_setting("certificate_pattern", "LAB/{year}/{number:3}");
    EXPECT_EQ(book.setting("certificate_pattern"), "LAB/{year}/{number:3}");
    EXPECT_EQ(book.sign_off(corrected, Step::Approved, "赵六"), std::nullopt);
    EXPECT_EQ(book.certificate_number(corrected), "LAB/" + year + "/002");
    EXPECT_EQ(book.sign_off(999, Step::Checked, "李四"), R::NoSuchRecord);
    // Nothing of a sign-off is changed or taken away.
    for (const char* change : {"UPDATE sign_offs SET person = 'x'", "DELETE FROM sign_offs", "DELETE FROM certificates",
                               "UPDATE certificates SET number = 'x'", "DELETE FROM people",
                               "UPDATE correction_reasons SET reason = 'x'"}) {
        EXPECT_TRUE(store_refuses(change)) << change;
    }
}

TEST_P(EitherStore, CertificateNumbersHaveNoGapAndNoTwinWithFourApproversAtOnce) {
    std::vector<std::int64_t> ids;
    {
        Book book(location);
        book.add_person("李四", Role::Checker);
        for (const char* approver : {"甲", "乙", "丙", "丁"}) book.add_person(approver, Role::Approver);
        for (int i = 0; i < 40; ++i) {
            const std::int64_t id = book.keep(fixed_point("S-" + std::to_string(i), 3.45689));
            ASSERT_EQ(book.sign_off(id, SignOff::Step::Checked, "李四"), std::nullopt);
            ids.push_back(id);
        }
    }
    // Four connections, each approving every record it can; each is approved exactly once.
    std::atomic<int> approved{0};
    std::vector<std::thread> approvers;
    for (const char* approver : {"甲", "乙", "丙", "丁"}) {
        approvers.emplace_back([&, approver] {
            Book book(location);
            for (std::int64_t id : ids) {
                if (!book.sign_off(id, SignOff::Step::Approved, approver)) ++approved;
            }
        });
    }
    for (std::thread& t : approvers) t.join();
    EXPECT_EQ(approved.load(), 40);
    Book book(location, Book::Access::ReadOnly);
    std::set<std::string> numbers;
    for (std::int64_t id : ids) numbers.insert(book.certificate_number(id).value_or(""));
    std::set<std::string> expected;
    const std::string year = now_text().substr(0, 4);
    for (int i = 1; i <= 40; ++i) expected.insert(certificate_text(kDefaultCertificatePattern, std::stoi(year), i));
    EXPECT_EQ(numbers, expected);
}

TEST(BookDates, OnlyDaysOfTheCalendar) {
    struct Case {
        const char* text;
        bool date;
    };
    const Case cases[] = {
        {"2026", true},        {"2026-05", true},     {"2026-12-09", true},  {"2024-02-29", true},
        {"2000-02-29", true},  {"2026-01-31", true},  {"2026-13-45", false}, {"2026-02-29", false},
        {"1900-02-29", false}, {"2026-04-31", false}, {"2026-00-10", false}, {"2026-12-00", false},
        {"2026-1-09", false},  {"26-12-09", false},   {"2026/12/09", false}, {"2026-12-09x", false},
        {"", false},           {"abcd", false},       {"2026-", false},      {"2026-12-9", false},
    };
    for (const Case& c : cases) EXPECT_EQ(is_date(c.text), c.date) << c.text;
}

// A file of no bytes where the book should be: a new book, and the caller can say so; a
// reader finds no book in it.
TEST_F(BookFile, AnEmptyFileIsSaidToBeOne) {
    std::ofstream(path).close();
    EXPECT_EQ(cause_of_opening(path, Book::Access::ReadOnly), Cause::NotABook);
    {
        Book book(path);
        EXPECT_TRUE(book.started());
        EXPECT_TRUE(book.was_empty_file());
        book.keep(fixed_point("S-1", 3.45689));
    }
    Book again(path);
    EXPECT_FALSE(again.started());
    EXPECT_FALSE(again.was_empty_file());
    const std::string other = (dir / "other.sqlite").string();
    Book fresh(other);
    EXPECT_TRUE(fresh.started());
    EXPECT_FALSE(fresh.was_empty_file());
}

// A backup while another program holds the book locked (a book in rollback mode, as every
// backup is): the copy waits its turn and comes out whole, never half.
TEST_F(BookFile, ABackUpWaitsForAWriterAndIsWhole) {
    std::string locked_book;
    {
        Book book(path);
        for (int i = 0; i < 20; ++i) book.keep(fixed_point("S-1", 3.4 + i * 1e-5));
        locked_book = (dir / "rollback.sqlite").string();
        book.back_up(locked_book);
    }
    Book reader(locked_book, Book::Access::ReadOnly);
    SQLite::Database writer(locked_book, SQLite::OPEN_READWRITE);
    writer.exec("BEGIN EXCLUSIVE");
    writer.exec("PRAGMA user_version");  // takes the lock
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        writer.exec("COMMIT");
    });
    const std::string copy = (dir / "copy.sqlite").string();
    const auto start = std::chrono::steady_clock::now();
    reader.back_up(copy);
    release.join();
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(250));
    EXPECT_EQ(Book(copy, Book::Access::ReadOnly).list({}).size(), 20u);
}

// A laboratory's common book in a folder its users may only read: listed, found and backed up
// (as another user when the tests run as root, who may write anywhere).
TEST_F(BookFile, ABookInAFolderOnlyReadIsStillRead) {
    const fs::path shelf = dir / "shelf";
    fs::create_directory(shelf);
    const std::string shared = (shelf / "book.sqlite").string();
    std::int64_t id = 0;
    {
        Book book(shared);
        id = book.keep(fixed_point("S-7", 3.45689));
    }
    ASSERT_FALSE(fs::exists(shared + "-wal"));  // closed cleanly
    const fs::path out = dir / "out";
    fs::create_directory(out);
    chmod(dir.c_str(), 0755);
    chmod(out.c_str(), 0777);
    chmod(shared.c_str(), 0644);
    chmod(shelf.c_str(), 0555);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(10);
        try {
            Book book(shared, Book::Access::ReadOnly);
            if (book.list({}).size() != 1) _exit(11);
            if (!book.find(id) || book.find(id)->number != "S-7") _exit(12);
            book.back_up((out / "copy.sqlite").string());
        } catch (const Failure& f) {
            std::fprintf(stderr, "%s\n", f.what());
            _exit(static_cast<int>(f.problem().cause) + 20);
        }
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    chmod(shelf.c_str(), 0755);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "20 + the cause, or 10..12";
    EXPECT_EQ(Book((out / "copy.sqlite").string(), Book::Access::ReadOnly).list({}).size(), 1u);
}

// ---- Faults it survives -----------------------------------------------------------------

// Four processes keep 25 records each at once, into a book none of them has made yet: every
// one is kept, none twice.
TEST_P(EitherStore, FourWritersAtOnceLoseNothing) {
    constexpr int kWriters = 4;
    constexpr int kEach = 25;
    std::vector<pid_t> children;
    for (int w = 0; w < kWriters; ++w) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            int failures = 0;
            for (int i = 0; i < kEach; ++i) {
                try {
                    Book book(location);
                    book.keep(fixed_point("W-" + std::to_string(w), 3.4 + i * 1e-5));
                } catch (const std::exception&) {
                    ++failures;
                }
            }
            _exit(failures);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a writer failed";
    }
    Book book(location);
    EXPECT_EQ(book.list({}).size(), static_cast<std::size_t>(kWriters * kEach));
    for (int w = 0; w < kWriters; ++w) {
        EXPECT_EQ(book.history(Kind::FixedPoint, "W-" + std::to_string(w)).size(), static_cast<std::size_t>(kEach));
    }
    if (!on_server()) EXPECT_EQ(SQLite::Database(location).execAndGet("PRAGMA integrity_check").getString(), "ok");
}

// A writer killed at a random moment leaves a sound book holding every record it reported.
TEST_P(EitherStore, AWriterKilledAtAnyMomentLeavesEveryReportedRecord) {
    std::mt19937 random(20261209);
    std::uniform_int_distribution<int> delay_us(0, 150'000);
    for (int round = 0; round < 8; ++round) {
        int pipe_ends[2];
        ASSERT_EQ(pipe(pipe_ends), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(pipe_ends[0]);
            Book book(location);
            for (int i = 0;; ++i) {
                const std::int64_t id = book.keep(fixed_point("K-" + std::to_string(round), 3.4 + i * 1e-5));
                if (write(pipe_ends[1], &id, sizeof id) != sizeof id) _exit(1);  // reported: kept
            }
        }
        close(pipe_ends[1]);
        std::this_thread::sleep_for(std::chrono::microseconds(delay_us(random)));
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        std::set<std::int64_t> reported;
        std::int64_t id = 0;
        while (read(pipe_ends[0], &id, sizeof id) == sizeof id) reported.insert(id);
        close(pipe_ends[0]);

        if (!on_server()) EXPECT_EQ(SQLite::Database(location).execAndGet("PRAGMA integrity_check").getString(), "ok");
        Book book(location);
        EXPECT_EQ(count("SELECT count(*) FROM records WHERE id NOT IN (SELECT record_id FROM documents)"), 0);
        for (std::int64_t kept : reported) {
            const std::optional<Record> r = book.find(kept);
            ASSERT_TRUE(r) << "record " << kept << " was reported and is gone";
            EXPECT_TRUE(fixed_point_inputs(*r)) << kept;
        }
    }
}


// ---- A book shared by the laboratory's stations on a server ------------------------------

class SharedBook : public BookFile {
protected:
    void SetUp() override {
        BookFile::SetUp();
        ASSERT_FALSE(server_folder().empty()) << "ITS90_TEST_POSTGRES names no server folder (tests/book/postgres_server.sh)";
        static int made = 0;
        database = "shared_" + std::to_string(getpid()) + "_" + std::to_string(++made);
        ASSERT_NO_THROW(server_owner()->script("CREATE DATABASE " + database));
        location = server_uri(database);
        Book{location};  // set up by the laboratory, as its owner
    }
    void TearDown() override {
        try {
            auto owner = server_owner();
            owner->script("DROP DATABASE IF EXISTS " + database + " WITH (FORCE)");
            for (const std::string& login : logins) owner->script("DROP ROLE IF EXISTS " + login);
        } catch (const Failure& f) {
            ADD_FAILURE() << f.what();
        }
        BookFile::TearDown();
    }
    // A station's login, granted the group role station, and its book's address.
    std::string station(const std::string& name) {
        const std::string login = name + "_" + std::to_string(getpid());
        server_owner()->script("CREATE ROLE " + login + " LOGIN PASSWORD 'pw-" + name + "' IN ROLE station");
        logins.push_back(login);
        return server_uri(database, login, "pw-" + name);
    }
    std::string location;
    std::string database;
    std::vector<std::string> logins;
};

// A station keeps, reads, signs off and sets the laboratory's settings; the server itself
// refuses it every change of what is kept, and records which login kept each record.
TEST_F(SharedBook, AStationKeepsAndReadsAndTheServerRefusesItEveryChange) {
    const std::string first = station("first");
    Book book(first);
    book.add_person("李四", Role::Checker);
    const std::int64_t id = book.keep(fixed_point("S-1", 3.45689));
    EXPECT_EQ(book.sign_off(id, SignOff::Step::Checked, "李四"), std::nullopt);
    book.set_setting("laboratory_name", "一室");
    book.set_setting("laboratory_name", "二室");
    EXPECT_EQ(book.setting("laboratory_name"), "二室");
    EXPECT_EQ(book.find(id)->kept_by, logins[0]);
    EXPECT_EQ(book.path().find("pw-first"), std::string::npos);  // no password in what is shown
    const auto login = store::open_postgresql(first, Book::Access::ReadWrite);
    for (const char* change : {"UPDATE records SET number = 'X'", "DELETE FROM inputs", "TRUNCATE sign_offs",
                               "DROP TABLE records", "CREATE TABLE mine(x integer)", "UPDATE book_schema SET version = 1",
                               "ALTER TABLE records DISABLE TRIGGER records_never_change"}) {
        try {
            login->script(change);
            ADD_FAILURE() << change << ": done";
        } catch (const Failure& f) {
            EXPECT_EQ(f.problem().cause, Cause::ReadOnly) << change << ": " << f.what();  // by grant, not by trigger
        }
    }
    // Not even by naming another login: the server fills it in.
    login->exec("INSERT INTO records (kind, number, type, operator, notes, date, program_version, kept_by) "
                "VALUES ('fixed-point', 'X', 'S', '', '', '2026-01-01', '1', 'someone')");
    EXPECT_EQ(login->text("SELECT kept_by FROM records WHERE number = 'X'"), logins[0]);
}

// Two stations, four processes each, 25 records a process, all at once: 200 records, none lost
// or twice, each kept under its station's login.
TEST_F(SharedBook, TwoStationsOfFourWritersEachLoseNothing) {
    const std::array<std::string, 2> stations = {station("east"), station("west")};
    constexpr int kWriters = 4;
    constexpr int kEach = 25;
    std::vector<pid_t> children;
    for (int s = 0; s < 2; ++s) {
        for (int w = 0; w < kWriters; ++w) {
            const pid_t pid = fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) {
                int failures = 0;
                try {
                    Book book(stations[static_cast<std::size_t>(s)]);
                    for (int i = 0; i < kEach; ++i) {
                        try {
                            book.keep(fixed_point("W-" + std::to_string(s) + "-" + std::to_string(w), 3.4 + i * 1e-5));
                        } catch (const std::exception& e) {
                            std::fprintf(stderr, "%s\n", e.what());
                            ++failures;
                        }
                    }
                } catch (const std::exception& e) {
                    std::fprintf(stderr, "%s\n", e.what());
                    failures = kEach;
                }
                _exit(failures);
            }
            children.push_back(pid);
        }
    }
    for (pid_t pid : children) {
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a writer failed";
    }
    Book book(location, Book::Access::ReadOnly);
    EXPECT_EQ(book.list({}).size(), 2u * kWriters * kEach);
    std::map<std::string, int> by_login;
    for (const Record& r : book.list({})) ++by_login[r.kept_by];
    EXPECT_EQ(by_login[logins[0]], kWriters * kEach);
    EXPECT_EQ(by_login[logins[1]], kWriters * kEach);
}

// A server that is not there, a login it refuses, a database it does not hold, and a book whose
// schema a later version wrote: each named, with its cause, and no password in the message.
TEST_F(SharedBook, AServerItCannotUseIsNamedWithItsCause) {
    const std::string east = station("east");
    struct Case {
        const char* what;
        std::string uri;
        Cause cause;
    };
    const Case cases[] = {
        {"no server there", "postgresql://its90@/" + database + "?host=" + dir.string(), Cause::Unreachable},
        {"a wrong password", "postgresql://" + logins[0] + ":wrong@/" + database + "?host=" + server_folder(),
         Cause::AccessDenied},
        {"no password", "postgresql://" + logins[0] + "@/" + database + "?host=" + server_folder(), Cause::AccessDenied},
        {"no such database", server_uri("none_" + database), Cause::CannotOpen},
    };
    for (const Case& c : cases) {
        for (const Book::Access access : {Book::Access::ReadWrite, Book::Access::ReadOnly}) {
            try {
                Book book(c.uri, access);
                ADD_FAILURE() << c.what << ": opened";
            } catch (const Failure& f) {
                EXPECT_EQ(f.problem().cause, c.cause) << c.what << ": " << f.what();
                EXPECT_EQ(std::string(f.what()).find("wrong"), std::string::npos) << f.what();
                EXPECT_FALSE(f.problem().detail.empty());
            }
        }
    }
    EXPECT_EQ(store::without_password("postgresql://a:secret@host:5432/db?password=x&sslmode=require"),
              "postgresql://a@host:5432/db?sslmode=require");
}

// The connection lost while a keep waits for the server: the keep fails whole, nothing of it
// is kept, and the same book keeps the record once the server answers again.
TEST_F(SharedBook, AConnectionLostMidKeepKeepsNothingAndTheNextKeepSucceeds) {
    Book book(location);
    book.keep(fixed_point("S-1", 3.45689));
    const auto locker = server_owner(database);
    locker->script("BEGIN; LOCK TABLE records IN EXCLUSIVE MODE");
    std::optional<Cause> cause;
    std::thread keeper([&] {
        try {
            book.keep(fixed_point("S-2", 3.45789));
        } catch (const Failure& f) {
            cause = f.problem().cause;
        }
    });
    const auto killer = server_owner(database);
    std::int64_t killed = 0;
    for (int i = 0; i < 100 && killed == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        killed = killer->integer("SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity WHERE "
                                 "datname = current_database() AND wait_event_type = 'Lock'")
                     .value_or(0);
    }
    keeper.join();
    ASSERT_EQ(killed, 1);
    EXPECT_EQ(cause, Cause::Unreachable);
    locker->script("ROLLBACK");
    EXPECT_EQ(book.list({}).size(), 1u);
    const std::int64_t id = book.keep(fixed_point("S-2", 3.45789));  // tried again: kept, once
    EXPECT_EQ(book.list({}).size(), 2u);
    EXPECT_EQ(book.find(id)->inputs, fixed_point("S-2", 3.45789).inputs);
}

// The server halted, as by a power cut, while a station keeps record after record: the keep
// under way fails as unreachable, and every record confirmed before is there, whole, once
// the server is back.
TEST_F(SharedBook, TheServerHaltedMidRunLosesNothingConfirmed) {
    const char* script = ITS90_POSTGRES_SERVER_SCRIPT;
    const std::string folder = (dir / "pg").string();
    chmod(dir.c_str(), 0755);  // the server's own user, when the tests run as root, reaches it
    const auto server = [&](const char* action) {
        return std::system((std::string(script) + " " + action + " '" + folder + "' >/dev/null").c_str());
    };
    ASSERT_EQ(server("start"), 0);
    const std::string uri = "postgresql://its90@/postgres?host=" + folder;
    int pipe_ends[2];
    ASSERT_EQ(pipe(pipe_ends), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(pipe_ends[0]);
        try {
            Book book(uri);
            for (int i = 0;; ++i) {
                const std::int64_t id = book.keep(fixed_point("H-1", 3.4 + i * 1e-5));
                if (write(pipe_ends[1], &id, sizeof id) != sizeof id) _exit(1);
            }
        } catch (const Failure& f) {
            _exit(f.problem().cause == Cause::Unreachable ? 0 : 2);
        }
    }
    close(pipe_ends[1]);
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    EXPECT_EQ(server("halt"), 0);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the writer did not fail as unreachable";
    std::set<std::int64_t> reported;
    std::int64_t id = 0;
    while (read(pipe_ends[0], &id, sizeof id) == sizeof id) reported.insert(id);
    close(pipe_ends[0]);
    EXPECT_GT(reported.size(), 0u);
    ASSERT_EQ(server("resume"), 0);
    {
        Book book(uri, Book::Access::ReadOnly);
        for (std::int64_t kept : reported) {
            const std::optional<Record> r = book.find(kept);
            ASSERT_TRUE(r) << "record " << kept << " was confirmed and is gone";
            EXPECT_TRUE(fixed_point_inputs(*r)) << kept;
        }
        const auto owner = store::open_postgresql(uri, Book::Access::ReadOnly);
        EXPECT_EQ(owner->integer("SELECT count(*) FROM records WHERE id NOT IN (SELECT record_id FROM documents) OR "
                                 "id NOT IN (SELECT record_id FROM inputs)"),
                  0);
    }
    server("stop");
}

// A station's SQLite book of 1,000 records (corrections, sign-offs with certificate numbers, a
// budget and a run among them) into the server and out into a new SQLite book: the same
// records, field for field; copied again by any way round, nothing is copied twice.
TEST_F(SharedBook, ACopyRoundTripsAThousandRecordsExactly) {
    const std::string station_book = (dir / "station.sqlite").string();
    {
        Book book(station_book);
        book.add_person("李四", Role::Checker);
        book.add_person("王五", Role::Approver);
        book.set_setting("certificate_pattern", "E-{year}-{number:5}");
        for (int i = 0; i < 1000; ++i) {
            Record r = fixed_point("S-" + std::to_string(i % 37), 3.4 + i * 1e-6, "2026-0" + std::to_string(1 + i % 9) + "-01 09:00:00");
            r.notes = i % 5 == 0 ? "复检\n\"第二行\"" : "";
            if (i % 50 == 49) {
                r.replaces = book.latest(Kind::FixedPoint, r.number)->id;
                r.reason = "录入有误";
            }
            const std::int64_t id = book.keep(r);
            if (i % 100 == 0) {
                ASSERT_EQ(book.sign_off(id, SignOff::Step::Checked, "李四"), std::nullopt);
                ASSERT_EQ(book.sign_off(id, SignOff::Step::Approved, "王五"), std::nullopt);
            }
        }
        book.keep_budget({0, "一室", "定点炉", "2026-12-09 10:00", "test", {{"budget_k", "2"}}});
        const std::int64_t run = book.start_run({0, "2026-12-09 10:00:00", "tcp://127.0.0.1:5025", "generic", "sim", "plan", "1",
                                                 std::nullopt, false});
        book.keep_reading(run, {0, 0, "standard", "101", "2026-12-09 10:00:01.250", "+3.2E-03", "3.2", false});
        book.end_run(run, true);
    }
    Book source(station_book, Book::Access::ReadOnly);
    Book shared(location);
    EXPECT_EQ(shared.copy_from(source).copied, 1000u);
    const std::string back = (dir / "back.sqlite").string();
    Book returned(back);
    EXPECT_EQ(returned.copy_from(shared).copied, 1000u);

    const std::vector<Record> before = source.list({});
    const std::vector<Record> after = returned.list({});
    ASSERT_EQ(after.size(), before.size());
    std::map<std::int64_t, std::int64_t> id_of;
    for (std::size_t i = 0; i < before.size(); ++i) id_of[before[i].id] = after[i].id;
    for (std::size_t i = 0; i < before.size(); ++i) {
        const Record a = *source.find(before[i].id);
        const Record b = *returned.find(after[i].id);
        EXPECT_EQ(std::tie(a.kind, a.number, a.type, a.operator_name, a.notes, a.date, a.program_version, a.reason, a.state,
                           a.inputs, a.document),
                  std::tie(b.kind, b.number, b.type, b.operator_name, b.notes, b.date, b.program_version, b.reason, b.state,
                           b.inputs, b.document))
            << a.id;
        EXPECT_EQ(a.replaces.has_value(), b.replaces.has_value());
        if (a.replaces) EXPECT_EQ(id_of[*a.replaces], *b.replaces);
        EXPECT_EQ(source.certificate_number(a.id), returned.certificate_number(b.id));
        EXPECT_EQ(source.sign_offs(a.id).size(), returned.sign_offs(b.id).size());
    }
    EXPECT_EQ(returned.people().size(), 2u);
    EXPECT_EQ(returned.setting("certificate_pattern"), "E-{year}-{number:5}");
    EXPECT_EQ(returned.budgets().size(), 1u);
    ASSERT_EQ(returned.runs().size(), 1u);
    EXPECT_EQ(returned.run_readings(returned.runs()[0].id).size(), 1u);

    // Never twice: again, from the copy of the copy, or back into the book they came from.
    struct Again {
        const char* what;
        Book& from;
        Book& to;
    };
    Book station(station_book);
    const Again again[] = {{"again", source, shared}, {"from the copy's copy", returned, shared},
                           {"back where they were kept", shared, station}, {"round", returned, station}};
    for (const Again& a : again) {
        const CopyReport report = a.to.copy_from(a.from);
        EXPECT_EQ(report.copied, 0u) << a.what;
        EXPECT_EQ(report.already, 1000u) << a.what;
    }
    EXPECT_EQ(shared.list({}).size(), 1000u);
    EXPECT_EQ(shared.budgets().size(), 1u);
    EXPECT_EQ(shared.runs().size(), 1u);
    // Where each came from is kept as the rest is.
    const auto owner = server_owner(database);
    for (const char* change : {"UPDATE record_origins SET source_id = 0", "DELETE FROM record_origins"}) {
        EXPECT_THROW(owner->script(change), Failure) << change;
    }
}

// A small tmpfs (needs the right to mount, as in CI): filled up, and made read-only.
class SmallDisk : public BookFile {
protected:
    void SetUp() override {
        BookFile::SetUp();
        mount_point = dir / "small";
        fs::create_directory(mount_point);
        const std::string command = "mount -t tmpfs -o size=1m tmpfs '" + mount_point.string() + "' 2>/dev/null";
        if (geteuid() != 0 || std::system(command.c_str()) != 0) GTEST_SKIP() << "cannot mount a small tmpfs here";
        mounted = true;
        path = (mount_point / "book.sqlite").string();
    }
    void TearDown() override {
        if (mounted) std::system(("umount '" + mount_point.string() + "'").c_str());
        BookFile::TearDown();
    }
    void remount(const char* mode) {
        ASSERT_EQ(std::system(("mount -o remount," + std::string(mode) + " '" + mount_point.string() + "'").c_str()), 0);
    }
    fs::path mount_point;
    bool mounted = false;
};

TEST_F(SmallDisk, AFullDiskIsReportedAndLosesNothingKept) {
    std::vector<std::int64_t> kept;
    {
        Book book(path);
        for (int i = 0; i < 10; ++i) kept.push_back(book.keep(fixed_point("F-1", 3.4 + i * 1e-5)));
    }
    {  // fill the disk to its last bytes
        std::ofstream filler(mount_point / "filler", std::ios::binary);
        const std::string block(4096, 'f');
        while (filler.write(block.data(), static_cast<std::streamsize>(block.size()))) filler.flush();
    }
    Record large = fixed_point("F-1", 9);
    large.document = std::string(64 * 1024, 'x');
    bool refused = false;
    try {
        Book book(path);
        for (int i = 0; i < 10; ++i) {
            large.inputs[1].value = std::to_string(i);
            book.keep(large);
        }
    } catch (const Failure& f) {
        refused = true;
        EXPECT_EQ(f.problem().cause, Cause::DiskFull) << f.what();
    }
    EXPECT_TRUE(refused);
    fs::remove(mount_point / "filler");
    Book book(path);
    EXPECT_EQ(SQLite::Database(path).execAndGet("PRAGMA integrity_check").getString(), "ok");
    for (std::int64_t id : kept) EXPECT_TRUE(book.find(id)) << id;
}

TEST_F(SmallDisk, AReadOnlyBookIsReportedAndReadAsItStands) {
    std::int64_t id = 0;
    {
        Book book(path);
        id = book.keep(fixed_point("R-1", 3.45689));
    }
    remount("ro");
    EXPECT_EQ(cause_of_opening(path), Cause::ReadOnly);
    EXPECT_EQ(Book(path, Book::Access::ReadOnly).find(id)->number, "R-1");
    remount("rw");
    EXPECT_EQ(Book(path).list({}).size(), 1u);
}

}  // namespace
}  // namespace its90::book
