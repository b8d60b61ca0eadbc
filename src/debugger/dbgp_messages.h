#pragma once
// The engine's DBGp messages read into typed values: the greeting (init), the answers to commands
// (response) with their status, stack frames, contexts, variables (properties with their
// children, pages and base64 values) and errors, and the output streams and notifications it sends
// on its own. The XML is read with limits on nesting and element count; anything malformed comes
// back as a Polish error instead of a value.
#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace wertan {

// An error the engine answered a command with; text is the Polish explanation of its code.
struct DbgpError {
    int code = 0;
    QString engineMessage; // the engine's own words, may be empty
    QString text;          // Polish, with the engine's words quoted
};

// The Polish explanation of a DBGp error code (the engine's message is added when given).
QString dbgpErrorText(int code, const QString& engineMessage = QString());

struct DbgpInit {
    QString fileUri;
    QString filePath; // the local file of fileUri, empty if it names none
    QString language;
    QString languageVersion;
    QString protocolVersion;
    QString appId;
    QString ideKey;
    QString engineName;
    QString engineVersion;
};

struct DbgpStackFrame {
    int level = 0;
    QString type; // "file" or "eval"
    QString fileUri;
    QString filePath; // the local file of fileUri
    int line = 0;     // 1-based
    QString where;    // the function, e.g. "{main}" or "Foo->bar"
};

struct DbgpContext {
    QString name;
    int id = 0;
};

struct DbgpProperty {
    QString name;
    QString fullName; // the expression that reaches it, e.g. "$a[3]"
    QString type;     // "int", "string", "array", "object", "uninitialized", ...
    QString className;
    QString facet; // "public", "private static", ...
    QString address;
    bool hasChildren = false;
    int numChildren = 0; // all children, not only those on this page
    int page = 0;
    int pageSize = 0;
    qint64 size = -1; // a string's full length in bytes, -1 when not given
    QByteArray value; // decoded (base64 when the engine encoded it)
    QList<DbgpProperty> children;

    // True when the value holds less than the whole string (the engine cut it at max_data).
    bool valueCut() const { return size >= 0 && size > value.size(); }
    // The number of pages of children.
    int pageCount() const {
        return pageSize > 0 ? (numChildren + pageSize - 1) / pageSize : (numChildren > 0 ? 1 : 0);
    }
};

// Why the engine stopped, for a break: where, and the exception or error when it was one.
struct DbgpBreakMessage {
    QString fileUri;
    QString filePath;
    int line = 0;
    QString exception; // the class or error kind, e.g. "Exception", "Warning"
    QString code;
    QString text;
};

struct DbgpResponse {
    QString command;
    int transactionId = -1;
    QString status; // "starting", "running", "break", "stopping", "stopped"; empty when not given
    QString reason; // "ok", "error", "aborted", "exception"
    std::optional<DbgpError> error;
    std::optional<DbgpBreakMessage> breakMessage;
    QList<DbgpStackFrame> stack;
    QList<DbgpContext> contexts;
    QList<DbgpProperty> properties; // context_get, property_get, eval
    int context = -1;
    QString breakpointId;
    QString breakpointState;
    QString feature;
    bool success = false; // feature_set, breakpoint_remove
};

struct DbgpStream {
    QString type; // "stdout" or "stderr"
    QByteArray data;
};

struct DbgpNotify {
    QString name;
    QByteArray text;
};

struct DbgpMessage {
    enum class Kind { Invalid, Init, Response, Stream, Notify };
    Kind kind = Kind::Invalid;
    QString error; // Polish, for Invalid
    DbgpInit init;
    DbgpResponse response;
    DbgpStream stream;
    DbgpNotify notify;
};

struct DbgpParseLimits {
    int maxDepth = 64;           // nesting of elements
    int maxElements = 1'000'000; // elements in one message
};

// Reads one packet's XML.
DbgpMessage parseDbgpMessage(const QByteArray& xml, const DbgpParseLimits& limits = {});

// The local path of a file:// URI (as the engine writes it, percent-encoded); empty otherwise.
QString localPathOfFileUri(const QString& uri);
// The file:// URI of a local path, percent-encoded, as the engine expects it.
QString fileUriOfLocalPath(const QString& path);

} // namespace wertan
