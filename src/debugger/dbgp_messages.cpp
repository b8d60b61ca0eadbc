/*
 * Parses one DBGp packet's XML into a `DbgpMessage`: a greeting, a response, a stream or a
 * notification. `MessageReader` walks the tokens of `QXmlStreamReader`, dispatches on the root
 * element and fills the matching struct through nested readers for errors, break messages, stack
 * frames, contexts and properties. Every element below the root passes through `enter` and
 * `leave`, which count elements and depth against the limits. The first fault is kept in `error_`
 * and stops every loop, and any fault turns the whole result into an Invalid message with a Polish
 * reason. Helpers turn engine error codes into Polish text and convert between file URIs and local
 * paths.
 */
#include "debugger/dbgp_messages.h"

#include <QUrl>
#include <QXmlStreamReader>

namespace wertan {

// Maps a DBGp error code to Polish and adds the engine's own message in quotes. For example code 4
// with no message gives "Silnik debugowania: silnik nie zna tego polecenia."; an unlisted code
// such as 42 gives "nieznany błąd (kod 42)".
QString dbgpErrorText(int code, const QString& engineMessage) {
    QString text;
    switch (code) {
    case 1:
        text = QStringLiteral("silnik nie zrozumiał polecenia");
        break;
    case 2:
        text = QStringLiteral("polecenie ma powtórzony argument");
        break;
    case 3:
        text = QStringLiteral("polecenie ma nieprawidłowe opcje");
        break;
    case 4:
        text = QStringLiteral("silnik nie zna tego polecenia");
        break;
    case 5:
        text = QStringLiteral("polecenie jest teraz niedostępne");
        break;
    case 100:
        text = QStringLiteral("nie można otworzyć pliku");
        break;
    case 101:
        text = QStringLiteral("nie udało się przekierować wyjścia");
        break;
    case 200:
        text = QStringLiteral("nie można ustawić punktu przerwania");
        break;
    case 201:
        text = QStringLiteral("ten rodzaj punktu przerwania nie jest obsługiwany");
        break;
    case 202:
        text = QStringLiteral("nieprawidłowy punkt przerwania");
        break;
    case 203:
        text = QStringLiteral("w tym wierszu nie ma kodu, na którym można się zatrzymać");
        break;
    case 204:
        text = QStringLiteral("nieprawidłowy stan punktu przerwania");
        break;
    case 205:
        text = QStringLiteral("nie ma takiego punktu przerwania");
        break;
    case 206:
        text = QStringLiteral("błąd podczas obliczania wyrażenia");
        break;
    case 207:
        text = QStringLiteral("nieprawidłowe wyrażenie");
        break;
    case 300:
        text = QStringLiteral("nie można odczytać zmiennej");
        break;
    case 301:
        text = QStringLiteral("nie ma takiego poziomu stosu wywołań");
        break;
    case 302:
        text = QStringLiteral("nie ma takiego zbioru zmiennych");
        break;
    case 800:
        text = QStringLiteral("profilowanie nie zostało uruchomione");
        break;
    case 900:
        text = QStringLiteral("nieobsługiwane kodowanie");
        break;
    case 998:
        text = QStringLiteral("wewnętrzny błąd silnika debugowania");
        break;
    default:
        text = QStringLiteral("nieznany błąd (kod %1)").arg(code);
        break;
    }
    text = QStringLiteral("Silnik debugowania: %1").arg(text);
    // A message of only whitespace is left out.
    if (!engineMessage.trimmed().isEmpty()) text += QStringLiteral(" („%1”)").arg(engineMessage.trimmed());
    return text + QLatin1Char('.');
}

// An invalid URI, or one that is not a local file, gives an empty path; TolerantMode accepts
// loosely encoded characters.
QString localPathOfFileUri(const QString& uri) {
    const QUrl url = QUrl::fromEncoded(uri.toUtf8(), QUrl::TolerantMode);
    if (!url.isValid() || !url.isLocalFile()) return QString();
    return url.toLocalFile();
}

QString fileUriOfLocalPath(const QString& path) {
    return QString::fromUtf8(QUrl::fromLocalFile(path).toEncoded());
}

namespace {

// Reads one message, counting elements and depth; the first fault stops it.
class MessageReader {
public:
    MessageReader(const QByteArray& xml, const DbgpParseLimits& limits) : xml_(xml), limits_(limits) {}

    // The loop ends at the first root element, since `readTop` sets the kind, or ends the whole
    // parse on a DTD, which is refused.
    DbgpMessage read() {
        DbgpMessage message;
        while (!xml_.atEnd() && message.kind == DbgpMessage::Kind::Invalid && error_.isEmpty()) {
            const auto token = xml_.readNext();
            if (token == QXmlStreamReader::DTD)
                error_ = QStringLiteral("dokument zawiera deklarację DTD");
            else if (token == QXmlStreamReader::StartElement)
                readTop(message);
        }
        // After the message, only tokens that are not elements may follow, such as whitespace or
        // comments.
        if (error_.isEmpty() && message.kind != DbgpMessage::Kind::Invalid) {
            // Nothing but whitespace and comments may follow the message.
            while (!xml_.atEnd() && error_.isEmpty())
                if (xml_.readNext() == QXmlStreamReader::StartElement)
                    error_ = QStringLiteral("po komunikacie jest drugi element główny");
        }
        // Errors of the XML parser itself are reported only if no earlier error was found.
        if (error_.isEmpty() && xml_.hasError()) error_ = xml_.errorString();
        if (error_.isEmpty() && message.kind == DbgpMessage::Kind::Invalid)
            error_ = QStringLiteral("pakiet nie zawiera komunikatu");
        if (!error_.isEmpty()) {
            // The message is reset, so no partly read content is kept with an error.
            message = DbgpMessage();
            message.error =
                QStringLiteral("Silnik debugowania przysłał nieprawidłowy komunikat XML (%1).").arg(error_);
        }
        return message;
    }

private:
    QString attr(const char* name) const { return xml_.attributes().value(QLatin1String(name)).toString(); }
    // A missing or non-numeric attribute gives `otherwise`.
    int intAttr(const char* name, int otherwise = 0) const {
        bool ok = false;
        const int v = xml_.attributes().value(QLatin1String(name)).toInt(&ok);
        return ok ? v : otherwise;
    }

    // Called at each start element below the top one; false when a limit is passed.
    bool enter() {
        // `elements_` counts every element of the message and is never decreased; `depth_` goes
        // back down in `leave`.
        if (++elements_ > limits_.maxElements) {
            error_ = QStringLiteral("za dużo elementów (najwięcej %1)").arg(limits_.maxElements);
            return false;
        }
        if (++depth_ > limits_.maxDepth) {
            error_ =
                QStringLiteral("za głębokie zagnieżdżenie (najwięcej %1 poziomów)").arg(limits_.maxDepth);
            return false;
        }
        return true;
    }
    void leave() { --depth_; }

    // Reads the text of the current element up to its end, skipping (but counting) any children.
    QString text() {
        QString result;
        const int base = depth_;
        while (!xml_.atEnd() && error_.isEmpty()) {
            const auto token = xml_.readNext();
            if (token == QXmlStreamReader::Characters)
                result += xml_.text();
            else if (token == QXmlStreamReader::StartElement) {
                if (!enter()) break;
            } else if (token == QXmlStreamReader::EndElement) {
                if (depth_ == base) break;
                leave();
            }
        }
        return result;
    }

    // Decodes base64 text; marks an error when the text is no base64.
    QByteArray decode(const QString& text, const QString& encoding) {
        // Any encoding other than base64, including none, gives the text as UTF-8. Base64 text is
        // trimmed first, and a decoding error sets `error_`, so the message becomes Invalid.
        if (encoding.compare(QLatin1String("base64"), Qt::CaseInsensitive) != 0) return text.toUtf8();
        const auto decoded = QByteArray::fromBase64Encoding(text.trimmed().toLatin1(),
                                                            QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded) error_ = QStringLiteral("nieprawidłowe dane base64");
        return *decoded;
    }

    void readTop(DbgpMessage& message) {
        // The root counts as an element and sets depth 1; it is not checked against the limits.
        ++elements_;
        depth_ = 1;
        const auto name = xml_.name();
        if (name == QLatin1String("init")) {
            message.kind = DbgpMessage::Kind::Init;
            readInit(message.init);
        } else if (name == QLatin1String("response")) {
            message.kind = DbgpMessage::Kind::Response;
            readResponse(message.response);
        } else if (name == QLatin1String("stream")) {
            message.kind = DbgpMessage::Kind::Stream;
            message.stream.type = attr("type");
            const QString encoding = attr("encoding");
            message.stream.data = decode(text(), encoding);
        } else if (name == QLatin1String("notify")) {
            message.kind = DbgpMessage::Kind::Notify;
            message.notify.name = attr("name");
            // The notification's text is kept as UTF-8 and is not decoded.
            message.notify.text = text().toUtf8();
        } else {
            error_ = QStringLiteral("nieznany element główny <%1>").arg(name.toString());
        }
    }

    void readInit(DbgpInit& init) {
        init.fileUri = attr("fileuri");
        init.filePath = localPathOfFileUri(init.fileUri);
        init.language = attr("language");
        init.languageVersion = attr("xdebug:language_version");
        init.protocolVersion = attr("protocol_version");
        init.appId = attr("appid");
        init.ideKey = attr("idekey");
        // Only `<engine>` is used; other children are read to their end and dropped.
        forEachChild([&] {
            if (xml_.name() == QLatin1String("engine")) {
                init.engineVersion = attr("version");
                init.engineName = text().trimmed();
            } else {
                text();
            }
        });
    }

    // Runs `child` at each child element of the current one (it must read the child to its end).
    template <typename F> void forEachChild(F child) {
        const int base = depth_;
        while (!xml_.atEnd() && error_.isEmpty()) {
            const auto token = xml_.readNext();
            if (token == QXmlStreamReader::StartElement) {
                if (!enter()) return;
                child();
                leave();
            } else if (token == QXmlStreamReader::EndElement) {
                if (depth_ == base) return;
            }
        }
    }

    void readResponse(DbgpResponse& r) {
        r.command = attr("command");
        // -1 when the attribute is missing or not a number.
        r.transactionId = intAttr("transaction_id", -1);
        r.status = attr("status");
        r.reason = attr("reason");
        r.context = intAttr("context", -1);
        r.breakpointId = attr("id");
        r.breakpointState = attr("state");
        r.feature = attr("feature");
        // Only the exact value "1" counts as success.
        r.success = attr("success") == QLatin1String("1");
        forEachChild([&] { readResponseChild(r); });
    }

    void readResponseChild(DbgpResponse& r) {
        const auto name = xml_.name();
        if (name == QLatin1String("error")) {
            DbgpError e;
            // A missing code gives 999, which has no entry and is shown as an unknown code.
            e.code = intAttr("code", 999);
            forEachChild([&] {
                // Every child is read to its end; only the text of `<message>` is kept.
                const QString t = text();
                if (xml_.name() == QLatin1String("message")) e.engineMessage = t.trimmed();
            });
            e.text = dbgpErrorText(e.code, e.engineMessage);
            r.error = e;
        } else if (name == QLatin1String("message")) {
            DbgpBreakMessage m;
            m.fileUri = attr("filename");
            m.filePath = localPathOfFileUri(m.fileUri);
            m.line = intAttr("lineno");
            m.exception = attr("exception");
            m.code = attr("code");
            m.text = text().trimmed();
            r.breakMessage = m;
        } else if (name == QLatin1String("stack")) {
            DbgpStackFrame f;
            f.level = intAttr("level");
            f.type = attr("type");
            f.fileUri = attr("filename");
            f.filePath = localPathOfFileUri(f.fileUri);
            f.line = intAttr("lineno");
            f.where = attr("where");
            text();
            r.stack.append(f);
        } else if (name == QLatin1String("context")) {
            r.contexts.append({attr("name"), intAttr("id")});
            text();
        } else if (name == QLatin1String("property")) {
            r.properties.append(readProperty());
        } else {
            text();
        }
    }

    DbgpProperty readProperty() {
        DbgpProperty p;
        p.name = attr("name");
        p.fullName = attr("fullname");
        p.type = attr("type");
        p.className = attr("classname");
        p.facet = attr("facet");
        p.address = attr("address");
        p.hasChildren = attr("children") == QLatin1String("1");
        // Negative counts and paging values become 0; a size that is missing, not a number or
        // negative becomes -1.
        p.numChildren = std::max(0, intAttr("numchildren"));
        p.page = std::max(0, intAttr("page"));
        p.pageSize = std::max(0, intAttr("pagesize"));
        const QString sizeText = attr("size");
        bool sizeOk = false;
        const qint64 size = sizeText.toLongLong(&sizeOk);
        p.size = sizeOk && size >= 0 ? size : -1;
        const QString encoding = attr("encoding");
        QString value;
        const int base = depth_;
        // A separate loop, because the property's own text is its value while child elements are
        // nested properties or extended fields.
        while (!xml_.atEnd() && error_.isEmpty()) {
            const auto token = xml_.readNext();
            if (token == QXmlStreamReader::Characters) {
                value += xml_.text();
            } else if (token == QXmlStreamReader::StartElement) {
                if (!enter()) break;
                readPropertyChild(p);
                leave();
            } else if (token == QXmlStreamReader::EndElement && depth_ == base) {
                break;
            }
        }
        // A value taken from a `<value>` child is kept over the element's own text. For example
        // `<property encoding="base64">YQ==</property>` gives the value "a".
        if (error_.isEmpty() && p.value.isEmpty()) p.value = decode(value, encoding);
        return p;
    }

    // A nested property, or (with extended properties) the name, full name, class or value as an
    // element of its own, base64 encoded.
    void readPropertyChild(DbgpProperty& p) {
        const auto name = xml_.name();
        if (name == QLatin1String("property")) {
            p.children.append(readProperty());
            return;
        }
        const QString encoding = attr("encoding");
        // Each extended field is decoded with its own `encoding` attribute; unknown elements are
        // read and dropped.
        const QByteArray v = decode(text(), encoding);
        if (name == QLatin1String("name"))
            p.name = QString::fromUtf8(v);
        else if (name == QLatin1String("fullname"))
            p.fullName = QString::fromUtf8(v);
        else if (name == QLatin1String("classname"))
            p.className = QString::fromUtf8(v);
        else if (name == QLatin1String("value"))
            p.value = v;
    }

    QXmlStreamReader xml_;
    DbgpParseLimits limits_;
    QString error_;
    int elements_ = 0;
    int depth_ = 0;
};

} // namespace

// A new reader is made for each packet, so no state or counts carry over between packets.
DbgpMessage parseDbgpMessage(const QByteArray& xml, const DbgpParseLimits& limits) {
    return MessageReader(xml, limits).read();
}

} // namespace wertan
