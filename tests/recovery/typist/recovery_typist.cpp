// A child for the recovery tests: types into a journalled document as a user would, then waits to
// be killed, saves, or ends cleanly.
//
// recovery_typist STATE_DIR kill|exit|save FILE|- utf-8|windows-1250 lf|crlf TEXT
//
// With a file the document is that file, opened as the program opens files; with "-" it is an
// untitled document in the given encoding. TEXT is typed at the start of the text, "\n" as Enter.
// "typed" is printed after the last keystroke. The journal takes its snapshot after the first
// line, so the later lines are journalled as edits.
#include "documents/document_manager.h"
#include "editor/ui/code_editor.h"
#include "recovery/recovery_journal.h"
#include "recovery/recovery_session.h"
#include "recovery/ui/editor_journal.h"
#include "text/document_text.h"
#include "text/file_bytes.h"
#include "text/text_format.h"

#include <QApplication>
#include <QTimer>
#include <QtTest/QTest>
#include <cstdio>

using namespace wertan;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() != 7) return 2;
    const QString mode = args[2], file = args[3];
    DocumentManager documents;
    RecoverySession session(args[1], documents);
    if (!session.isActive()) {
        std::fprintf(stderr, "%s\n", qPrintable(session.error()));
        return 3;
    }
    TextFormat format;
    format.encoding = args[4] == QStringLiteral("utf-8") ? TextEncoding::Utf8 : TextEncoding::Windows1250;
    format.lineEnd = args[5] == QStringLiteral("crlf") ? LineEnd::CrLf : LineEnd::Lf;
    std::string bytes;
    if (file != QStringLiteral("-")) {
        QString error;
        if (!readFileBytes(file, &bytes, &error)) return 4;
        format = detectTextFormat(bytes, format.lineEnd, format.encoding);
    }
    Document* document = documents.add(
        file == QStringLiteral("-") ? QStringLiteral("Beznazwy1") : file.section(QLatin1Char('/'), -1),
        file == QStringLiteral("-") ? DocumentOrigin::untitled(QStringLiteral("Beznazwy1"))
                                    : DocumentOrigin::local(file),
        format);
    CodeEditor editor;
    editor.setLineEnd(format.lineEnd);
    editor.setDocumentText(format.byteOrderMark ? withoutUtf8Mark(bytes) : std::string_view(bytes),
                           format.encoding);
    editor.setModified(false);
    QObject::connect(&editor, &QsciScintilla::modificationChanged, document, [document](bool modified) {
        document->setTextModified(modified);
        if (modified) document->markEdited();
    });
    attachJournal(&editor, session.journal(document));
    editor.show();
    editor.setFocus();

    // Each character as a key press carrying its text, as a keyboard with Polish letters sends it.
    const QStringList lines = args[6].split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0) QTest::keyClick(&editor, Qt::Key_Return);
        // After the first line the journal has its snapshot: what follows is journalled as edits.
        if (i == 1) QTest::qWait(RecoveryJournal::kDelayMs + 300);
        for (const QChar c : lines[i]) {
            const bool ascii = c.unicode() < 128;
            const Qt::Key key = ascii ? Qt::Key(c.toUpper().unicode()) : Qt::Key_unknown;
            QTest::sendKeyEvent(QTest::Press, &editor, key, QString(c), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, &editor, key, QString(c), Qt::NoModifier);
        }
    }
    std::printf("typed\n");
    std::fflush(stdout);

    if (mode == QStringLiteral("save")) {
        const std::string_view text = editor.documentUtf8();
        DocumentFileBytes out(text, format.encoding, format.byteOrderMark);
        QString error;
        if (!writeFileAtomically(
                file, out.size(), [&out](const PieceSink& put) { return out.produce(put); }, &error))
            return 5;
        editor.setModified(false);
        document->markSaved();
    } else if (mode == QStringLiteral("exit")) {
        QTimer::singleShot(RecoveryJournal::kDelayMs + 200, &app, &QApplication::quit);
    }
    return QApplication::exec();
}
