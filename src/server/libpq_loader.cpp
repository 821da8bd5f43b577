// libpq is loaded the first time one of its functions is called, not when the
// program starts: most users never turn firm mode on, and libpq brings its TLS
// and LDAP libraries with it. Each function below has libpq's own signature and
// forwards to the library's function, found once with dlsym; the program is
// linked against these instead of the library.
#include "host/base/lazy_library.hpp"

#include <libpq-fe.h>

// Fixes the library name in one place, so an entry states only the result type, the function name,
// the typed parameter list and the same parameters as bare names for the call. Both lists keep
// their own parentheses, because the commas inside would otherwise split them into extra macro
// arguments: PQgetlength passes (const PGresult* res, int row, int column) and then (res, row,
// column), which count as one argument each. The names must match in spelling and order between
// the two lists. The program links against these definitions and not libpq, so calling a further
// libpq function from elsewhere needs an entry here first, or the link fails.
#define FISKORA_FORWARD(result, name, params, args)                                                \
    FISKORA_LAZY_FORWARD("libpq.so.5", result, name, params, args)

// clang-format off
FISKORA_FORWARD(PGconn*, PQconnectdb, (const char* conninfo), (conninfo))
FISKORA_FORWARD(PGconn*, PQconnectdbParams,
                (const char* const* keywords, const char* const* values, int expand_dbname),
                (keywords, values, expand_dbname))
FISKORA_FORWARD(PGconn*, PQconnectStartParams,
                (const char* const* keywords, const char* const* values, int expand_dbname),
                (keywords, values, expand_dbname))
FISKORA_FORWARD(PostgresPollingStatusType, PQconnectPoll, (PGconn* conn), (conn))
FISKORA_FORWARD(PGPing, PQping, (const char* conninfo), (conninfo))
FISKORA_FORWARD(void, PQfinish, (PGconn* conn), (conn))
FISKORA_FORWARD(void, PQreset, (PGconn* conn), (conn))
FISKORA_FORWARD(ConnStatusType, PQstatus, (const PGconn* conn), (conn))
FISKORA_FORWARD(char*, PQerrorMessage, (const PGconn* conn), (conn))
FISKORA_FORWARD(int, PQsocket, (const PGconn* conn), (conn))
FISKORA_FORWARD(int, PQbackendPID, (const PGconn* conn), (conn))
FISKORA_FORWARD(int, PQserverVersion, (const PGconn* conn), (conn))
FISKORA_FORWARD(int, PQsslInUse, (PGconn* conn), (conn))
FISKORA_FORWARD(int, PQconnectionNeedsPassword, (const PGconn* conn), (conn))
FISKORA_FORWARD(PGVerbosity, PQsetErrorVerbosity, (PGconn* conn, PGVerbosity verbosity),
                (conn, verbosity))
FISKORA_FORWARD(PQnoticeProcessor, PQsetNoticeProcessor,
                (PGconn* conn, PQnoticeProcessor proc, void* arg), (conn, proc, arg))
FISKORA_FORWARD(PQconninfoOption*, PQconninfo, (PGconn* conn), (conn))
FISKORA_FORWARD(PQconninfoOption*, PQconninfoParse, (const char* conninfo, char** errmsg),
                (conninfo, errmsg))
FISKORA_FORWARD(void, PQconninfoFree, (PQconninfoOption* options), (options))
FISKORA_FORWARD(int, PQconsumeInput, (PGconn* conn), (conn))
FISKORA_FORWARD(PGnotify*, PQnotifies, (PGconn* conn), (conn))
FISKORA_FORWARD(PGresult*, PQexec, (PGconn* conn, const char* query), (conn, query))
FISKORA_FORWARD(PGresult*, PQexecParams,
                (PGconn* conn, const char* command, int nParams, const Oid* paramTypes,
                 const char* const* paramValues, const int* paramLengths,
                 const int* paramFormats, int resultFormat),
                (conn, command, nParams, paramTypes, paramValues, paramLengths, paramFormats,
                 resultFormat))
FISKORA_FORWARD(ExecStatusType, PQresultStatus, (const PGresult* res), (res))
FISKORA_FORWARD(char*, PQresultErrorMessage, (const PGresult* res), (res))
FISKORA_FORWARD(char*, PQresultErrorField, (const PGresult* res, int fieldcode), (res, fieldcode))
FISKORA_FORWARD(int, PQntuples, (const PGresult* res), (res))
FISKORA_FORWARD(int, PQnfields, (const PGresult* res), (res))
FISKORA_FORWARD(char*, PQcmdTuples, (PGresult* res), (res))
FISKORA_FORWARD(char*, PQgetvalue, (const PGresult* res, int row, int column), (res, row, column))
FISKORA_FORWARD(int, PQgetlength, (const PGresult* res, int row, int column), (res, row, column))
FISKORA_FORWARD(int, PQgetisnull, (const PGresult* res, int row, int column), (res, row, column))
FISKORA_FORWARD(void, PQclear, (PGresult* res), (res))
FISKORA_FORWARD(void, PQfreemem, (void* ptr), (ptr))
// clang-format on
