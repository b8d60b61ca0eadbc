// Polish without typos: every text the user can see goes through hunspell's Polish dictionary (with
// the English one for the technical words of messages): the captions, labels, hints and lists of
// every window and menu, the messages written in the sources, and the program's help pages. Words
// neither knows, and that are not on the short list of technical words beside this test, fail it
// with the place they come from.
#include "main_window_harness.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDirIterator>
#include <QDockWidget>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextDocument>
#include <QTreeWidget>

using namespace wertan;
using namespace wertan::test;

namespace {

// Where each word was first seen, for the failure's message.
using Words = QMap<QString, QString>;

QString plainText(const QString& text) {
    if (!Qt::mightBeRichText(text)) return text;
    QTextDocument document;
    document.setHtml(text);
    return document.toPlainText();
}

// The words of a text a speller can judge: a mnemonic's "&" and "%1" placeholders go, and so do
// tokens that are addresses, paths, file names or code; names in capitals or with inner capitals
// (HTML, zkPHP, TestUrl) are names, not words.
// When set, every text given to addWords is kept whole as well, for the sentence checks.
Words* sentences = nullptr;

void addWords(const QString& text, const QString& where, Words* words) {
    if (sentences && !text.isEmpty() && !sentences->contains(text)) sentences->insert(text, where);
    static const QRegularExpression placeholder(QStringLiteral("%\\d+"));
    QString clean = plainText(text);
    clean.replace(QStringLiteral("&&"), QStringLiteral(" "))
        .remove(QLatin1Char('&'))
        .replace(placeholder, QStringLiteral(" "));
    for (const QString& token : clean.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
        // "Włącza/wyłącza": Polish words joined by a slash; any other token with a slash is a path,
        // an address or a type ("/usr/sbin", "text/html").
        static const QRegularExpression slashWords(
            QStringLiteral("^[^\\p{L}/]*\\p{L}{2,}(/\\p{L}{2,})+[^\\p{L}/]*$"));
        static const QRegularExpression polish(QStringLiteral("[^\\x00-\\x7F]"));
        if (slashWords.match(token).hasMatch() && polish.match(token).hasMatch()) {
            for (const QString& part : token.split(QLatin1Char('/')))
                addWords(part, where, words);
            continue;
        }
        if (token.contains(QRegularExpression(QStringLiteral("[/\\\\@_=<>$#{}~]|\\w\\.\\w|://")))) continue;
        QString word;
        const QString ended = token + QLatin1Char(' ');
        for (const QChar c : ended) {
            if (c.isLetter()) {
                word += c;
                continue;
            }
            if (c.isDigit()) { // "h1", "x86": not a word
                word = QStringLiteral("0");
                continue;
            }
            const bool name =
                word.size() < 2 || word.contains(QLatin1Char('0')) || word.mid(1) != word.mid(1).toLower();
            if (!name && !words->contains(word)) words->insert(word, where);
            word.clear();
        }
    }
}

QString describe(QWidget* w) {
    QWidget* top = w->window();
    return QStringLiteral("okno \"%1\" (%2)")
        .arg(top->windowTitle(),
             w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName());
}

// Every text the windows show: titles, captions, labels, hints, list items, tab and column names,
// and every command's caption and hints.
void collectWindowTexts(MainWindow& main, Words* words) {
    QList<QWidget*> widgets{&main};
    widgets += main.findChildren<QWidget*>();
    for (QWidget* w : std::as_const(widgets)) {
        const QString where = describe(w);
        for (const QString& text : {w->windowTitle(), w->toolTip(), w->statusTip(), w->whatsThis(),
                                    w->accessibleName(), w->accessibleDescription()})
            addWords(text, where, words);
        if (auto* label = qobject_cast<QLabel*>(w)) addWords(label->text(), where, words);
        if (auto* button = qobject_cast<QAbstractButton*>(w)) addWords(button->text(), where, words);
        if (auto* group = qobject_cast<QGroupBox*>(w)) addWords(group->title(), where, words);
        if (auto* edit = qobject_cast<QLineEdit*>(w)) addWords(edit->placeholderText(), where, words);
        if (auto* dock = qobject_cast<QDockWidget*>(w)) addWords(dock->windowTitle(), where, words);
        if (auto* combo = qobject_cast<QComboBox*>(w))
            for (int i = 0; i < combo->count(); ++i)
                addWords(combo->itemText(i), where, words);
        if (auto* tabs = qobject_cast<QTabWidget*>(w))
            for (int i = 0; i < tabs->count(); ++i) {
                addWords(tabs->tabText(i), where, words);
                addWords(tabs->tabToolTip(i), where, words);
            }
        if (auto* tree = qobject_cast<QTreeWidget*>(w))
            for (int i = 0; i < tree->columnCount(); ++i)
                addWords(tree->headerItem()->text(i), where, words);
        if (auto* table = qobject_cast<QTableWidget*>(w))
            for (int i = 0; i < table->columnCount(); ++i)
                if (QTableWidgetItem* item = table->horizontalHeaderItem(i))
                    addWords(item->text(), where, words);
    }
    for (QAction* action : main.findChildren<QAction*>()) {
        const QString where = QStringLiteral("polecenie \"%1\"").arg(action->text());
        for (const QString& text :
             {action->text(), action->toolTip(), action->statusTip(), action->whatsThis()})
            addWords(text, where, words);
    }
}

// The string literals of the sources that read as sentences (messages, hints, captions made on
// the fly); code, markup and patterns are left out.
void collectSourceTexts(const QString& sourceFolder, Words* words) {
    static const QRegularExpression literal(QStringLiteral("\"((?:[^\"\\\\\\n]|\\\\.)*)\""));
    // Two words in a row, Polish letters included ("Polecenie - Wykonano", "polecenie: żądanie").
    static const QRegularExpression prose(QStringLiteral("\\p{L}{2,}[ ,:]+(- )?\\p{L}{2,}"));
    // Date and time patterns ("d MMMM yyyy, HH:mm") are formats, not words.
    static const QRegularExpression code(QStringLiteral("[<>{};$|^\\[\\]]|::|->|==|\\\\[sdwb(.]|yyyy|HH:mm"));
    QDirIterator files(sourceFolder, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) continue;
        int lineNumber = 0;
        for (const QByteArray& raw : file.readAll().split('\n')) {
            ++lineNumber;
            const QString line = QString::fromUtf8(raw).trimmed();
            if (line.startsWith(QLatin1String("//")) || line.startsWith(QLatin1Char('#'))) continue;
            for (auto m = literal.globalMatch(line); m.hasNext();) {
                QString text = m.next().captured(1);
                text.replace(QStringLiteral("\\n"), QStringLiteral(" "))
                    .replace(QStringLiteral("\\r"), QStringLiteral(" "));
                text.replace(QStringLiteral("\\\""), QStringLiteral("\""));
                if (!prose.match(text).hasMatch() || code.match(text).hasMatch()) continue;
                addWords(
                    text,
                    QStringLiteral("%1:%2").arg(QDir(sourceFolder).relativeFilePath(path)).arg(lineNumber),
                    words);
            }
        }
    }
}

// The program's help pages (UTF-8): their text, without the code samples.
void collectHelpTexts(const QString& programFolder, Words* words) {
    static const QRegularExpression samples(QStringLiteral("<(pre|code|script|style)\\b.*?</\\1>"),
                                            QRegularExpression::CaseInsensitiveOption |
                                                QRegularExpression::DotMatchesEverythingOption);
    QStringList pages{QDir(programFolder).filePath(QStringLiteral("pomoc/main.htm"))};
    QDirIterator files(QDir(programFolder).filePath(QStringLiteral("pomoc/pomoc")), {QStringLiteral("*.htm")},
                       QDir::Files);
    while (files.hasNext())
        pages << files.next();
    for (const QString& page : std::as_const(pages)) {
        QFile file(page);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << page.toStdString();
        QString html = QString::fromUtf8(file.readAll());
        html.replace(samples, QStringLiteral(" "));
        QTextDocument document;
        document.setHtml(html);
        addWords(document.toPlainText(), QDir(programFolder).relativeFilePath(page), words);
    }
}

QSet<QString> allowedWords() {
    QFile file(QStringLiteral(WERTAN_SPELLING_ALLOWED));
    QSet<QString> allowed;
    if (!file.open(QIODevice::ReadOnly)) return allowed;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QString word = QString::fromUtf8(line).trimmed();
        if (!word.isEmpty() && !word.startsWith(QLatin1Char('#'))) allowed.insert(word);
    }
    return allowed;
}

// The words hunspell does not know in Polish or English.
QStringList unknownWords(const QStringList& words, QString* error) {
    QProcess speller;
    speller.start(QStringLiteral("hunspell"),
                  {QStringLiteral("-d"), QStringLiteral("pl_PL,en_US"), QStringLiteral("-i"),
                   QStringLiteral("utf-8"), QStringLiteral("-l")});
    if (!speller.waitForStarted(10000)) {
        *error = speller.errorString();
        return {};
    }
    speller.write(words.join(QLatin1Char('\n')).toUtf8() + '\n');
    speller.closeWriteChannel();
    if (!speller.waitForFinished(120000) || speller.exitCode() != 0) {
        *error = QString::fromLocal8Bit(speller.readAllStandardError());
        return {};
    }
    return QString::fromUtf8(speller.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

class Spelling : public MainWindowHarness {};

TEST_F(Spelling, EveryVisibleTextIsPolishWithoutTypos) {
    if (QStandardPaths::findExecutable(QStringLiteral("hunspell")).isEmpty())
        FAIL() << "hunspell is not installed (scripts/debian-packages.txt lists it)";
    Words words;
    collectWindowTexts(*window, &words);
    collectSourceTexts(QStringLiteral(WERTAN_SOURCE_TREE), &words);
    collectHelpTexts(QStringLiteral(WERTAN_PROGRAM_SOURCE_DIR), &words);
    ASSERT_GT(words.size(), 2000);
    const QSet<QString> allowed = allowedWords();
    QString error;
    const QStringList unknown = unknownWords(words.keys(), &error);
    ASSERT_TRUE(error.isEmpty()) << "hunspell: " << error.toStdString();
    QStringList misspelt;
    for (const QString& word : unknown)
        if (!allowed.contains(word) && !allowed.contains(word.toLower()))
            misspelt << QStringLiteral("%1  (%2)").arg(word, words.value(word));
    EXPECT_TRUE(misspelt.isEmpty()) << misspelt.size() << " words not in the dictionary:\n"
                                    << misspelt.join(QLatin1Char('\n')).toStdString();
}

// Slips a word list cannot see: words the dictionary knows that are wrong here, a space before a
// colon or a comma, a comma between a verb and its object.
TEST_F(Spelling, SentencesHaveNoKnownSlips) {
    Words words;
    Words texts;
    sentences = &texts;
    collectWindowTexts(*window, &words);
    collectSourceTexts(QStringLiteral(WERTAN_SOURCE_TREE), &words);
    sentences = nullptr;
    ASSERT_GT(texts.size(), 1000);
    const struct {
        const char* pattern;
        const char* why;
    } slips[] = {
        {"\\p{L}\\s+[:,;](\\s|'|$)", "odstęp przed dwukropkiem lub przecinkiem"},
        {"\\bzwartoś", "\"zawartość\""},
        {"\\bzarządce\\b", "dopełniacz: \"zarządcy\""},
        {"^(Umożliwia|Otwiera|Wstawia|Zapisuje|Tworzy|Zamyka), ", "przecinek po czasowniku"},
        {"\\bjako\\b.*\\bjako\\b.*\\bjako\\b|dokument jako plik", "\"jako\" za wiele razy"},
        {"Wersja Winsock", "Winsock to nazwa z Windows"},
    };
    QStringList found;
    for (const auto& slip : slips) {
        const QRegularExpression re(QString::fromUtf8(slip.pattern),
                                    QRegularExpression::UseUnicodePropertiesOption);
        for (auto it = texts.cbegin(); it != texts.cend(); ++it)
            if (re.match(it.key()).hasMatch())
                found << QStringLiteral("%1: \"%2\" (%3)")
                             .arg(QString::fromUtf8(slip.why), it.key(), it.value());
    }
    EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
}

} // namespace
