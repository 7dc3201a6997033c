/*
 * Keeps pending sign-ups in the signup_requests table, answering each store call with one SQL
 * statement on a connection taken from the pool. The shared column list fixes the order of the
 * SELECT, of the INSERT and of read, so all three must agree. The try count and the acceptance of
 * a code are each one conditional UPDATE, so the test and the change happen in the same statement.
 * The in-use checks look at the users and orgs tables, not at pending rows.
 */
#include "db/sqlite.hpp"
#include "signup/store.hpp"

namespace tavro::service::signup {

namespace {

constexpr const char* columns =
    "id, email, phone, business_name, person_name, language, password_hash, code_hash, code_sent_at, "
    "code_expires_at, codes_sent, window_started_at, wrong_tries, token_hash, token_expires_at";

// Columns are read by position in the order of the column list; token_hash and token_expires_at
// are read as optional text.
pending read(db::statement& s) {
    pending p;
    p.id = s.text(0);
    p.email = s.text(1);
    p.phone = s.text(2);
    p.business_name = s.text(3);
    p.person_name = s.text(4);
    p.language = s.text(5);
    p.password_hash = s.text(6);
    p.code_hash = s.text(7);
    p.code_sent_at = s.text(8);
    p.code_expires_at = s.text(9);
    p.codes_sent = s.int64(10);
    p.window_started_at = s.text(11);
    p.wrong_tries = s.int64(12);
    p.token_hash = s.opt_text(13);
    p.token_expires_at = s.opt_text(14);
    return p;
}

class sqlite_store final : public store {
  public:
    explicit sqlite_store(db::pool& p) : pool_(p) {}

    std::optional<pending> find(const std::string& id) override { return one("id = ?", id); }
    std::optional<pending> find_by_email(const std::string& email) override {
        return one("email = ?", email);
    }
    std::optional<pending> find_by_token(const std::string& token_hash) override {
        return one("token_hash = ?", token_hash);
    }

    // INSERT OR REPLACE by id rewrites every column, so the caller passes the whole row, as start
    // does after loading it.
    void save(const pending& p) override {
        auto c = pool_.acquire();
        c->prepare(std::string("INSERT OR REPLACE INTO signup_requests (") + columns +
                   ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
            .bind_all(p.id, p.email, p.phone, p.business_name, p.person_name, p.language, p.password_hash,
                      p.code_hash, p.code_sent_at, p.code_expires_at, p.codes_sent, p.window_started_at,
                      p.wrong_tries, p.token_hash, p.token_expires_at)
            .run();
    }

    void remove(const std::string& id) override {
        auto c = pool_.acquire();
        c->prepare("DELETE FROM signup_requests WHERE id = ?").bind_all(id).run();
    }

    // The WHERE clause stops the increment once wrong_tries reaches limit, and then no row comes
    // back: with 4 made and limit 5 the answer is 5, and the next call gets nothing. An unknown id
    // also gets nothing.
    std::optional<std::int64_t> count_try(const std::string& id, std::int64_t limit) override {
        auto c = pool_.acquire();
        auto s = c->prepare(
            "UPDATE signup_requests SET wrong_tries = wrong_tries + 1 WHERE id = ? AND wrong_tries < ? "
            "RETURNING wrong_tries");
        s.bind_all(id, limit);
        if (!s.step()) return std::nullopt;
        auto n = s.int64(0);
        // Steps to the end so the statement runs to completion.
        while (s.step()) {
        }
        return n;
    }

    // The code is used up only if its stored tag still equals the one given and is not empty;
    // changes() says whether the row matched, so a replaced or already accepted code answers
    // false.
    bool accept_code(const std::string& id, const std::string& code_hash, const std::string& token_hash,
                     const std::string& token_expires_at) override {
        auto c = pool_.acquire();
        c->prepare(
             "UPDATE signup_requests SET wrong_tries = 0, code_hash = '', token_hash = ?, token_expires_at = "
             "?"
             " WHERE id = ? AND code_hash = ? AND code_hash <> ''")
            .bind_all(token_hash, token_expires_at, id, code_hash)
            .run();
        return c->changes() > 0;
    }

    // E-mails compare without case and deleted users are skipped; phones compare exactly, which is
    // why they are canonical first.
    bool email_in_use(const std::string& email) override {
        return exists("SELECT 1 FROM users WHERE email = ? COLLATE NOCASE AND deleted_at IS NULL", email);
    }
    bool phone_in_use(const std::string& phone) override {
        return exists("SELECT 1 FROM users WHERE phone = ? AND deleted_at IS NULL", phone);
    }
    // Slugs are checked against every organisation.
    bool slug_in_use(const std::string& slug) override {
        return exists("SELECT 1 FROM orgs WHERE slug = ?", slug);
    }

  private:
    // Only the value is bound; the WHERE text is one of the fixed fragments above, and the first
    // matching row is the one returned.
    std::optional<pending> one(const std::string& where, const std::string& value) {
        auto c = pool_.acquire();
        auto s = c->prepare(std::string("SELECT ") + columns + " FROM signup_requests WHERE " + where);
        s.bind_all(value);
        if (!s.step()) return std::nullopt;
        return read(s);
    }
    bool exists(const std::string& sql, const std::string& value) {
        auto c = pool_.acquire();
        auto s = c->prepare(sql);
        s.bind_all(value);
        return s.step();
    }

    db::pool& pool_;
};

}  // namespace

std::unique_ptr<store> make_sqlite_store(db::pool& pool) {
    return std::make_unique<sqlite_store>(pool);
}

}  // namespace tavro::service::signup
