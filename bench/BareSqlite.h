#pragma once

// The bare side of the save benchmarks: a year file opened through the sqlite3 API alone, with the
// statements a store writes prepared and bound by hand, so that the store's cost can be set against it.

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <variant>
#include <vector>

class BareSqlite {
public:
    // `program` names the benchmark in the message of a failing call, which ends the run.
    BareSqlite(const std::string& path, const std::string& password, const char* program) : program_(program)
    {
        check(sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr));
        check(sqlite3_key(db_, password.data(), static_cast<int>(password.size())));
        sqlite3_busy_timeout(db_, 5000);
        exec("PRAGMA journal_mode=DELETE");
    }
    ~BareSqlite()
    {
        for (sqlite3_stmt* st : statements_)
            sqlite3_finalize(st);
        sqlite3_close(db_);
    }
    BareSqlite(const BareSqlite&) = delete;
    BareSqlite& operator=(const BareSqlite&) = delete;

    void exec(const char* sql) { check(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr)); }
    sqlite3* handle() const { return db_; }

    // After both runs: the tables of the store's file (a copy of this one before the runs, keyed with
    // the same password) hold the same rows as this file's. Names each table that differs on stderr.
    bool sameRowsAs(const std::string& storePath, const std::string& password)
    {
        sqlite3_stmt* attach = nullptr;
        check(sqlite3_prepare_v2(db_, "ATTACH DATABASE ? AS store KEY ?", -1, &attach, nullptr));
        sqlite3_bind_text(attach, 1, storePath.data(), static_cast<int>(storePath.size()), SQLITE_STATIC);
        sqlite3_bind_text(attach, 2, password.data(), static_cast<int>(password.size()), SQLITE_STATIC);
        check(sqlite3_step(attach));
        sqlite3_finalize(attach);
        std::vector<std::string> tables;
        sqlite3_stmt* list = nullptr;
        check(sqlite3_prepare_v2(db_, "SELECT name FROM main.sqlite_master WHERE type = 'table' ORDER BY name", -1,
                                 &list, nullptr));
        while (sqlite3_step(list) == SQLITE_ROW)
            tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(list, 0)));
        sqlite3_finalize(list);
        bool same = true;
        for (const std::string& table : tables) {
            const std::string t = "\"" + table + "\"";
            const long onlyBare =
                valueOf("SELECT count(*) FROM (SELECT * FROM main." + t + " EXCEPT SELECT * FROM store." + t + ")");
            const long onlyStore =
                valueOf("SELECT count(*) FROM (SELECT * FROM store." + t + " EXCEPT SELECT * FROM main." + t + ")");
            if (onlyBare != 0 || onlyStore != 0) {
                std::fprintf(stderr, "%s: %s differs: %ld rows only in the store's file, %ld only in the bare one\n",
                             program_, table.c_str(), onlyStore, onlyBare);
                same = false;
            }
        }
        exec("DETACH DATABASE store");
        return same;
    }

protected:
    using Arg = std::variant<long, int, double, std::string, const char*>;

    void check(int rc)
    {
        if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
            std::fprintf(stderr, "%s: sqlite3: %s\n", program_, sqlite3_errmsg(db_));
            std::exit(1);
        }
    }
    // Finalized with the connection.
    sqlite3_stmt* prepare(const char* sql)
    {
        sqlite3_stmt* st = nullptr;
        check(sqlite3_prepare_v2(db_, sql, -1, &st, nullptr));
        statements_.push_back(st);
        return st;
    }
    // The first column of the statement's first row.
    long valueOf(const std::string& select)
    {
        sqlite3_stmt* st = nullptr;
        check(sqlite3_prepare_v2(db_, select.c_str(), -1, &st, nullptr));
        check(sqlite3_step(st));
        const long v = static_cast<long>(sqlite3_column_int64(st, 0));
        sqlite3_finalize(st);
        return v;
    }
    long maxOf(const std::string& table, const std::string& column)
    {
        return valueOf("SELECT max(" + column + ") FROM " + table);
    }
    void run(sqlite3_stmt* st, std::initializer_list<Arg> args)
    {
        int i = 1;
        for (const Arg& a : args) {
            if (auto l = std::get_if<long>(&a))
                sqlite3_bind_int64(st, i, *l);
            else if (auto n = std::get_if<int>(&a))
                sqlite3_bind_int(st, i, *n);
            else if (auto d = std::get_if<double>(&a))
                sqlite3_bind_double(st, i, *d);
            else if (auto s = std::get_if<std::string>(&a))
                sqlite3_bind_text(st, i, s->data(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
            else
                sqlite3_bind_text(st, i, std::get<const char*>(a), -1, SQLITE_STATIC);
            ++i;
        }
        check(sqlite3_step(st));
        sqlite3_reset(st);
    }

    sqlite3* db_ = nullptr;

private:
    const char* program_;
    std::vector<sqlite3_stmt*> statements_;
};
