/*
 * Runs the stores' shared SQL over one libpq connection. Prepare numbers the placeholders,
 * prepares each distinct SQL text once and hands out a PgQuery, which collects its values as text,
 * executes at the first Step and then walks the rows of the result it holds. Failures of
 * statements go through Fail, which turns the SQLSTATE into the exception type that decides
 * whether PostgresStore::Write runs the transaction again. Reconnect replaces the session and
 * forgets its statements, so queries made before it must not be used afterwards.
 */
#include "server/store/postgres/pg_connection.h"

#include <libpq-fe.h>

#include <charconv>

namespace pegfall::server {
namespace {

// The view points into `result` and is valid only until that is cleared; it is empty when there is
// no result or no state.
std::string_view SqlState(const PGresult* result) {
  const char* state = result != nullptr ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
  return state == nullptr ? std::string_view() : std::string_view(state);
}

// "?" placeholders as "$1", "$2", ... outside quoted texts.
std::string Numbered(std::string_view sql) {
  std::string out;
  out.reserve(sql.size() + 16);
  int next = 1;
  bool quoted = false;
  for (const char c : sql) {
    // A doubled quote inside a text flips the flag twice and so changes nothing. "a = ? AND b =
    // '?' AND c = ?" becomes "a = $1 AND b = '?' AND c = $2".
    if (c == '\'') quoted = !quoted;
    if (c == '?' && !quoted) {
      out += '$';
      out += std::to_string(next++);
    } else {
      out += c;
    }
  }
  return out;
}

// Notices ("relation already exists, skipping", "no transaction in progress") are expected and not news.
void DropNotice(void*, const char*) {}

}  // namespace

void PgQuery::ResultFree::operator()(pg_result* result) const { PQclear(result); }

PgQuery& PgQuery::Bind(std::int64_t value) {
  mValues.push_back(std::to_string(value));
  return *this;
}

PgQuery& PgQuery::Bind(std::string_view value) {
  // Texts go as C strings: a NUL would cut the value short without a word.
  if (value.find('\0') != std::string_view::npos) throw StoreError("a text with a NUL character cannot be stored");
  mValues.emplace_back(value);
  return *this;
}

bool PgQuery::Step() {
  if (!mResult) {
    // These pointers borrow from mValues, which stays unchanged during the call. Values bound
    // after the first Step have no effect, as the statement is not sent again.
    std::vector<const char*> values;
    values.reserve(mValues.size());
    for (const std::string& v : mValues) values.push_back(v.c_str());
    mResult.reset(PQexecPrepared(mDb.Handle(), mStatement.c_str(), static_cast<int>(values.size()), values.data(),
                                 nullptr, nullptr, 0));
    const ExecStatusType status = mResult ? PQresultStatus(mResult.get()) : PGRES_FATAL_ERROR;
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) mDb.Fail(mResult.get(), "statement");
  }
  // mRow starts at -1, so the first Step lands on row 0; with two rows the calls return true,
  // true, false. A command without rows returns false at once.
  ++mRow;
  return mRow < PQntuples(mResult.get());
}

void PgQuery::Run() {
  if (!mResult) Step();
}

// Needs a Step that returned true. NULL reads as 0, and the whole text must be a number: "12.5"
// stops at the point and throws.
std::int64_t PgQuery::Int(int column) const {
  if (PQgetisnull(mResult.get(), mRow, column)) return 0;
  const char* text = PQgetvalue(mResult.get(), mRow, column);
  const char* end = text + PQgetlength(mResult.get(), mRow, column);
  std::int64_t value = 0;
  const auto [stop, error] = std::from_chars(text, end, value);
  if (error != std::errc() || stop != end) throw StoreError("database: column " + std::to_string(column) + " is no integer");
  return value;
}

// libpq gives an empty string for NULL, so NULL and an empty text look the same here.
std::string PgQuery::Text(int column) const {
  return std::string(PQgetvalue(mResult.get(), mRow, column),
                     static_cast<std::size_t>(PQgetlength(mResult.get(), mRow, column)));
}

PgConnection::PgConnection(const std::string& connection, const std::string& password)
    : mConnection(connection), mPassword(password) {
  Reconnect();
}

PgConnection::~PgConnection() { PQfinish(mConn); }

void PgConnection::Reconnect() {
  PQfinish(mConn);
  // Prepared statements belong to the session that just ended. Keeping their names would make
  // Prepare hand out statements the new session does not know.
  mStatements.clear();
  // The configured string is expanded in place of "dbname": it wins over what
  // comes before it (a time-out for a database that does not answer, unless it
  // names its own) and loses to what follows.
  std::vector<const char*> keys{"connect_timeout", "dbname", "client_encoding", "application_name"};
  std::vector<const char*> values{"10", mConnection.c_str(), "UTF8", "pegfall-server"};
  if (!mPassword.empty()) {
    keys.push_back("password");
    values.push_back(mPassword.c_str());
  }
  keys.push_back(nullptr);
  values.push_back(nullptr);
  // The final 1 tells libpq to expand "dbname" as a whole connection string.
  mConn = PQconnectdbParams(keys.data(), values.data(), 1);
  if (mConn == nullptr) throw StoreError("cannot connect to the database: out of memory");
  if (PQstatus(mConn) != CONNECTION_OK) {
    const std::string message = PQerrorMessage(mConn);
    PQfinish(mConn);
    // Null keeps the next Reconnect or the destructor from freeing the connection twice, and makes
    // Broken report true.
    mConn = nullptr;
    throw StoreError("cannot connect to the database: " + message);
  }
  PQsetNoticeProcessor(mConn, DropNotice, nullptr);
}

// Reports what libpq last noticed and does not ask the server, so a dropped connection may show
// only after a call on it has failed.
bool PgConnection::Broken() const { return mConn == nullptr || PQstatus(mConn) != CONNECTION_OK; }

void PgConnection::Exec(const char* sql) {
  std::unique_ptr<PGresult, void (*)(PGresult*)> result(PQexec(mConn, sql), PQclear);
  const ExecStatusType status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) Fail(result.get(), "exec");
}

PgQuery PgConnection::Prepare(const char* sql) {
  auto found = mStatements.find(std::string_view(sql));
  if (found == mStatements.end()) {
    // Names run "s1", "s2" and so on. An entry is added only after the server accepted the
    // statement, and PgQuery can refer to the stored name because map entries do not move when
    // others are added.
    const std::string name = "s" + std::to_string(mStatements.size() + 1);
    std::unique_ptr<PGresult, void (*)(PGresult*)> result(
        PQprepare(mConn, name.c_str(), Numbered(sql).c_str(), 0, nullptr), PQclear);
    if (!result || PQresultStatus(result.get()) != PGRES_COMMAND_OK) Fail(result.get(), "prepare");
    found = mStatements.emplace(sql, name).first;
  }
  return PgQuery(*this, found->second);
}

// Without a result the message comes from the connection. PostgresStore::Write compares the text
// of two StoreKeyTaken errors to tell a lasting clash from a passing one, so it should stay the
// same for the same failure.
void PgConnection::Fail(const pg_result* result, std::string_view what) const {
  const std::string message = result != nullptr ? PQresultErrorMessage(result) : PQerrorMessage(mConn);
  std::string text = "database " + std::string(what) + ": " + message;
  while (!text.empty() && text.back() == '\n') text.pop_back();
  const std::string_view state = SqlState(result);
  if (state == "40001" || state == "40P01") throw StoreConflict(text);  // serialization_failure, deadlock_detected
  if (state == "23505") throw StoreKeyTaken(text);                      // unique_violation
  throw StoreError(text);
}

std::string ConnectionStringProblem(const std::string& connection) {
  char* error = nullptr;
  PQconninfoOption* options = PQconninfoParse(connection.c_str(), &error);
  if (options == nullptr) {
    std::string problem = error != nullptr ? error : "cannot be read";
    PQfreemem(error);
    while (!problem.empty() && problem.back() == '\n') problem.pop_back();
    return problem;
  }
  std::string problem;
  for (const PQconninfoOption* o = options; o->keyword != nullptr; ++o) {
    // The parsed list also holds keywords the string does not set, with a null value, so the name
    // alone proves nothing: "host=db" passes, "host=db password=x" does not.
    if (std::string_view(o->keyword) == "password" && o->val != nullptr) {
      problem = "holds a password: give it through password_env or password_file";
    }
  }
  PQconninfoFree(options);
  return problem;
}

}  // namespace pegfall::server
