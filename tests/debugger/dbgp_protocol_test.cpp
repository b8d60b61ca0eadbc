// The DBGp packet reader, the engine's messages read into values, and commands on the wire.
#include "debugger/dbgp_connection.h"
#include "debugger/dbgp_messages.h"
#include "debugger/dbgp_packet_reader.h"

#include <gtest/gtest.h>

using namespace wertan;

namespace {

// DBGp framing is the decimal byte length, NUL, the XML, then NUL. For example, "<a/>" becomes
// "4\0<a/>\0".
QByteArray framed(const QByteArray& xml) {
    return QByteArray::number(xml.size()) + '\0' + xml + '\0';
}

// The file URI holds %20 and the engine name sits in CDATA, so the greeting test checks URI
// decoding and CDATA reading.
const QByteArray kInit =
    "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\n"
    "<init xmlns=\"urn:debugger_protocol_v1\" xmlns:xdebug=\"https://xdebug.org/dbgp/xdebug\" "
    "fileuri=\"file:///tmp/www/a%20b.php\" language=\"PHP\" xdebug:language_version=\"8.2.36\" "
    "protocol_version=\"1.0\" appid=\"4242\"><engine version=\"3.2.0\"><![CDATA[Xdebug]]></engine>"
    "<author><![CDATA[Derick Rethans]]></author></init>";

} // namespace

// Packets arrive whole whatever the pieces the bytes come in.
TEST(DbgpPacketReader, JoinsPacketsAcrossAnyPieces) {
    // The stream is fed in pieces of every size, from one byte to the whole stream. Every size
    // must yield both packets and leave nothing pending.
    const QByteArray stream = framed(kInit) + framed("<response command=\"run\" transaction_id=\"1\"/>");
    for (qsizetype piece = 1; piece <= stream.size(); ++piece) {
        DbgpPacketReader reader;
        QList<QByteArray> packets;
        for (qsizetype at = 0; at < stream.size(); at += piece)
            packets += reader.append(stream.mid(at, piece));
        ASSERT_FALSE(reader.failed()) << piece;
        ASSERT_EQ(packets.size(), 2) << piece;
        EXPECT_EQ(packets[0], kInit);
        EXPECT_EQ(reader.pendingSize(), 0);
    }
}

// The cases are: a letter among the digits; NUL with no length before it; ten digits and no NUL,
// past the digit limit; a nine-digit length over the size limit; three bytes "abc" followed by 'd'
// where the NUL should be; and a minus sign, which is not a digit.
TEST(DbgpPacketReader, BrokenFramesStopItWithAPolishReason) {
    const struct {
        const char* name;
        QByteArray bytes;
        const char* says;
    } cases[] = {
        {"letter in length", QByteArray("12a\0", 4), "zamiast cyfry"},
        {"no length", QByteArray("\0<x/>\0", 6), "bez długości"},
        {"too many digits", QByteArray("1234567890"), "więcej niż"},
        {"too big", QByteArray("999999999\0", 10), "za duży"},
        {"no terminator", QByteArray("3\0abcd", 6), "brakuje znaku końca"},
        {"negative", QByteArray("-5\0", 3), "zamiast cyfry"},
    };
    for (const auto& c : cases) {
        DbgpPacketReader reader;
        reader.append(c.bytes);
        ASSERT_TRUE(reader.failed()) << c.name;
        EXPECT_TRUE(reader.error().contains(QString::fromUtf8(c.says)))
            << c.name << ": " << reader.error().toStdString();
        // Nothing more is read after the fault.
        EXPECT_TRUE(reader.append(framed("<response/>")).isEmpty()) << c.name;
    }
    // A packet before the fault still counts.
    DbgpPacketReader reader;
    // The 'x' after a whole packet fails the reader, but the packet already read is still
    // returned.
    EXPECT_EQ(reader.append(framed("<a/>") + "x").size(), 1);
    EXPECT_TRUE(reader.failed());
}

TEST(DbgpMessages, ReadsTheGreeting) {
    const DbgpMessage m = parseDbgpMessage(kInit);
    ASSERT_EQ(m.kind, DbgpMessage::Kind::Init) << m.error.toStdString();
    // The percent-escaped space in the URI comes back as a real space in the local path.
    EXPECT_EQ(m.init.filePath, QStringLiteral("/tmp/www/a b.php"));
    EXPECT_EQ(m.init.language, QStringLiteral("PHP"));
    EXPECT_EQ(m.init.languageVersion, QStringLiteral("8.2.36"));
    EXPECT_EQ(m.init.engineName, QStringLiteral("Xdebug"));
    EXPECT_EQ(m.init.engineVersion, QStringLiteral("3.2.0"));
    EXPECT_EQ(m.init.appId, QStringLiteral("4242"));
}

// Here $a has 100000 children in pages of 100, so pageCount is 1000. The fourth property carries
// its name and value as child elements, each base64-encoded.
TEST(DbgpMessages, ReadsVariablesWithTheirPagesAndEncodings) {
    const QByteArray xml =
        "<response xmlns=\"urn:debugger_protocol_v1\" command=\"context_get\" transaction_id=\"7\" "
        "context=\"0\">"
        "<property name=\"$s\" fullname=\"$s\" type=\"string\" size=\"10\" encoding=\"base64\">"
        "<![CDATA[xbzDs8WCdw==]]></property>"
        "<property name=\"$a\" fullname=\"$a\" type=\"array\" children=\"1\" numchildren=\"100000\" "
        "page=\"2\" "
        "pagesize=\"100\"><property name=\"200\" fullname=\"$a[200]\" type=\"int\"><![CDATA[201]]></property>"
        "</property>"
        "<property name=\"$o\" fullname=\"$o\" type=\"object\" classname=\"Foo\" children=\"0\" "
        "numchildren=\"0\"/>"
        "<property type=\"string\" encoding=\"base64\"><name encoding=\"base64\"><![CDATA[JHg=]]></name>"
        "<value encoding=\"base64\"><![CDATA[eHo=]]></value></property>"
        "</response>";
    const DbgpMessage m = parseDbgpMessage(xml);
    ASSERT_EQ(m.kind, DbgpMessage::Kind::Response) << m.error.toStdString();
    EXPECT_EQ(m.response.transactionId, 7);
    EXPECT_EQ(m.response.context, 0);
    ASSERT_EQ(m.response.properties.size(), 4);
    const DbgpProperty& s = m.response.properties[0];
    EXPECT_EQ(QString::fromUtf8(s.value), QStringLiteral("żółw"));
    EXPECT_TRUE(s.valueCut()); // 7 bytes of 10
    const DbgpProperty& a = m.response.properties[1];
    EXPECT_TRUE(a.hasChildren);
    EXPECT_EQ(a.numChildren, 100000);
    EXPECT_EQ(a.page, 2);
    EXPECT_EQ(a.pageCount(), 1000);
    ASSERT_EQ(a.children.size(), 1);
    EXPECT_EQ(a.children[0].fullName, QStringLiteral("$a[200]"));
    EXPECT_EQ(a.children[0].value, "201");
    EXPECT_EQ(m.response.properties[2].className, QStringLiteral("Foo"));
    EXPECT_EQ(m.response.properties[3].name, QStringLiteral("$x"));
    EXPECT_EQ(m.response.properties[3].value, "xz");
}

// The break message is read from the xdebug-namespaced element. Stack frames keep the order in
// which the engine listed them. Error code 300 becomes Polish text that quotes the engine's
// message.
TEST(DbgpMessages, ReadsStatusStackBreakAndErrors) {
    const DbgpMessage run = parseDbgpMessage(
        "<response xmlns:xdebug=\"https://xdebug.org/dbgp/xdebug\" command=\"run\" transaction_id=\"3\" "
        "status=\"break\" reason=\"ok\"><xdebug:message filename=\"file:///w/a.php\" lineno=\"10\" "
        "exception=\"RuntimeException\" code=\"0\"><![CDATA[bum]]></xdebug:message></response>");
    ASSERT_EQ(run.kind, DbgpMessage::Kind::Response) << run.error.toStdString();
    EXPECT_EQ(run.response.status, QStringLiteral("break"));
    ASSERT_TRUE(run.response.breakMessage.has_value());
    EXPECT_EQ(run.response.breakMessage->filePath, QStringLiteral("/w/a.php"));
    EXPECT_EQ(run.response.breakMessage->line, 10);
    EXPECT_EQ(run.response.breakMessage->exception, QStringLiteral("RuntimeException"));
    EXPECT_EQ(run.response.breakMessage->text, QStringLiteral("bum"));

    const DbgpMessage stack = parseDbgpMessage(
        "<response command=\"stack_get\" transaction_id=\"4\"><stack where=\"twice\" level=\"0\" "
        "type=\"file\" "
        "filename=\"file:///w/lib.inc\" lineno=\"3\"/><stack where=\"{main}\" level=\"1\" type=\"file\" "
        "filename=\"file:///w/a.php\" lineno=\"6\"/></response>");
    ASSERT_EQ(stack.response.stack.size(), 2);
    EXPECT_EQ(stack.response.stack[0].where, QStringLiteral("twice"));
    EXPECT_EQ(stack.response.stack[1].filePath, QStringLiteral("/w/a.php"));
    EXPECT_EQ(stack.response.stack[1].line, 6);

    const DbgpMessage error = parseDbgpMessage(
        "<response command=\"property_get\" transaction_id=\"5\"><error code=\"300\"><message>"
        "<![CDATA[can not get property]]></message></error></response>");
    ASSERT_TRUE(error.response.error.has_value());
    EXPECT_EQ(error.response.error->code, 300);
    EXPECT_EQ(error.response.error->text,
              QStringLiteral("Silnik debugowania: nie można odczytać zmiennej („can not get property”)."));
}

// Known codes have their own texts. The unknown 12345 falls back to a text that names the code.
TEST(DbgpMessages, ErrorCodesHavePolishTexts) {
    const struct {
        int code;
        const char* says;
    } cases[] = {{1, "nie zrozumiał"}, {5, "niedostępne"}, {200, "nie można ustawić"}, {206, "obliczania"},
                 {300, "zmiennej"},    {301, "stosu"},     {12345, "kod 12345"}};
    for (const auto& c : cases)
        EXPECT_TRUE(dbgpErrorText(c.code).contains(QString::fromUtf8(c.says))) << c.code;
}

// Anything malformed or hostile is a Polish error, never a value and never a crash.
TEST(DbgpMessages, MalformedOrHostileXmlIsAPolishError) {
    // deep nests 200 unclosed property elements; wide has 50 sibling properties, which are too
    // many only under the smaller limits given in that case.
    QByteArray deep;
    for (int i = 0; i < 200; ++i)
        deep += "<property>";
    QByteArray wide = "<response command=\"context_get\" transaction_id=\"1\">";
    for (int i = 0; i < 50; ++i)
        wide += "<property/>";
    wide += "</response>";
    // The other refusals cover a DTD with nested entities, two root elements, an empty input, an
    // unknown root, and invalid base64 in a stream.
    const struct {
        const char* name;
        QByteArray xml;
        DbgpParseLimits limits;
    } cases[] = {
        {"not xml", "this is not xml", {}},
        {"unclosed", "<response command=\"run\" transaction_id=\"1\">", {}},
        {"unknown root", "<hello/>", {}},
        {"empty", "", {}},
        {"dtd",
         "<!DOCTYPE r [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]><response>&b;</response>",
         {}},
        {"two roots", "<response/><response/>", {}},
        {"too deep", "<response>" + deep, {}},
        {"too many elements", wide, {64, 20}},
        {"bad base64", "<stream type=\"stdout\" encoding=\"base64\">!!!</stream>", {}},
    };
    for (const auto& c : cases) {
        const DbgpMessage m = parseDbgpMessage(c.xml, c.limits);
        EXPECT_EQ(m.kind, DbgpMessage::Kind::Invalid) << c.name;
        EXPECT_TRUE(m.error.startsWith(QStringLiteral("Silnik debugowania przysłał nieprawidłowy komunikat")))
            << c.name << ": " << m.error.toStdString();
    }
}

// Each command is the name, -i with the transaction id, then the arguments, ending in NUL. Data is
// base64-encoded after "--". An argument with a space or quote is wrapped in quotes with inner
// quotes escaped, while -n, -p and 2 go bare.
TEST(DbgpCommands, QuoteArgumentsAndEncodeData) {
    EXPECT_EQ(dbgpCommandBytes(QStringLiteral("run"), 3, {}, {}), QByteArray("run -i 3") + '\0');
    EXPECT_EQ(dbgpCommandBytes(QStringLiteral("property_get"), 7,
                               {QStringLiteral("-n"), QStringLiteral("$a[\"x y\"]"), QStringLiteral("-p"),
                                QStringLiteral("2")},
                               {}),
              QByteArray("property_get -i 7 -n \"$a[\\\"x y\\\"]\" -p 2") + '\0');
    EXPECT_EQ(dbgpCommandBytes(QStringLiteral("eval"), 9, {}, "$i + 1"),
              QByteArray("eval -i 9 -- JGkgKyAx") + '\0');
    // An empty argument becomes "", and a backslash inside quotes is doubled.
    EXPECT_EQ(dbgpQuoted(QString()), "\"\"");
    EXPECT_EQ(dbgpQuoted(QStringLiteral("C:\\x")), "\"C:\\\\x\"");
    // A path with Polish letters, a space, # and % must survive the trip to a file URI and back.
    EXPECT_EQ(localPathOfFileUri(fileUriOfLocalPath(QStringLiteral("/tmp/ż ó#%.php"))),
              QStringLiteral("/tmp/ż ó#%.php"));
}
