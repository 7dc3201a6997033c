#pragma once
// Sign-ups in progress: a person asked for a code, proved it, and has not yet made their business.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace tavro::service::db {
class pool;
}

namespace tavro::service::signup {

struct pending {
    std::string id;
    std::string email;
    std::string phone;  // canonical form
    std::string business_name;
    std::string person_name;
    std::string language;  // "en" or "ar"
    std::string password_hash;
    std::string code_hash;
    std::string code_sent_at;     // ISO 8601 UTC
    std::string code_expires_at;  // ISO 8601 UTC
    std::int64_t codes_sent = 1;
    std::string window_started_at;
    std::int64_t wrong_tries = 0;
    std::optional<std::string> token_hash;
    std::optional<std::string> token_expires_at;
};

class store {
  public:
    virtual ~store() = default;
    [[nodiscard]] virtual std::optional<pending> find(const std::string& id) = 0;
    [[nodiscard]] virtual std::optional<pending> find_by_email(const std::string& email) = 0;
    [[nodiscard]] virtual std::optional<pending> find_by_token(const std::string& token_hash) = 0;
    // Inserts or replaces the row of this id.
    virtual void save(const pending& p) = 0;
    virtual void remove(const std::string& id) = 0;
    // Counts one try at the code, unless `limit` tries were made already: the tries made so far, or none when
    // locked.
    [[nodiscard]] virtual std::optional<std::int64_t> count_try(const std::string& id,
                                                                std::int64_t limit) = 0;
    // The code proved right: it is used up (only if it is still `code_hash`) and the sign-up token is stored.
    [[nodiscard]] virtual bool accept_code(const std::string& id, const std::string& code_hash,
                                           const std::string& token_hash,
                                           const std::string& token_expires_at) = 0;
    // Whether a live account already uses the e-mail or the (canonical) phone.
    [[nodiscard]] virtual bool email_in_use(const std::string& email) = 0;
    [[nodiscard]] virtual bool phone_in_use(const std::string& phone) = 0;
    // Whether an organisation already has this slug.
    [[nodiscard]] virtual bool slug_in_use(const std::string& slug) = 0;
};

[[nodiscard]] std::unique_ptr<store> make_sqlite_store(db::pool& pool);

}  // namespace tavro::service::signup
