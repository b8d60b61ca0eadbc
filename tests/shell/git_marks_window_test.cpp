// Git's changed lines in the main window with the user's keys and a repository the test makes with
// git: typing in a committed file marks the line, a checkout made outside moves the marks and the
// branch in the status bar, a change is taken back in one undo step (from the command's key and from
// the pop-up a click on the mark opens), "Pokaż zmiany" shows the diff against HEAD, and a file in
// no repository gets no marks and no message. Nothing is written into the repository.
#include "editor/ui/code_editor.h"
#include "editor/ui/editor_marks.h"
#include "focused_keys.h"
#include "shell/ui/documents/document_page.h"
#include "shell/ui/wiring/program_parts.h"
#include "shell/ui/wiring/vcs_windows.h"
#include "support/settle.h"
#include "vcs/document_change_marks.h"
#include "vcs/git_fixture.h"
#include "vcs/ui/change_margin.h"
#include "vcs/ui/change_popup.h"
#include "vcs/ui/changes_panel.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QSplitter>
#include <QTest>

using namespace wertan;
using namespace wertan::test;
using wertan::vcs::ChangeMargin;

namespace {

constexpr int kDeadlineMs = 20000;

const QByteArray kCommitted = "<?php\n"
                              "$imie = 'Ala';\n"
                              "$wiek = 7;\n"
                              "echo $imie;\n"
                              "echo $wiek;\n";

class GitMarksInTheWindow : public FocusedKeysHarness {
protected:
    vcs::test::GitRepository repo;
    QString file = repo.path(QStringLiteral("strona.php"));

    VcsWiring& wiring() { return *window->parts().vcs; }
    CodeEditor* editor() { return ws().activeEditor(); }
    vcs::DocumentChangeMarks* marks() { return wiring().marksOf(ws().activePage()->document()); }

    void openAndShow(const QString& path) {
        ws().openDocument(path, QStringLiteral(".PHP"));
        showWindow();
        ASSERT_TRUE(settled());
    }
    // The marks describe the present text.
    bool settled() {
        return QTest::qWaitFor(
            [&] { return marks() && marks()->isCurrent() && !marks()->watcher().place().gitDir.isEmpty(); },
            kDeadlineMs);
    }
    std::vector<int> marked() { return ChangeMargin::markedLines(editor()); }
    bool markedAs(int line, int marker) {
        return QTest::qWaitFor(
            [&] {
                const auto lines = marked();
                return marks()->isCurrent() && std::size_t(line) < lines.size() &&
                       lines[std::size_t(line)] == marker;
            },
            kDeadlineMs);
    }
    void toLine(int line) {
        press(Qt::Key_Home, Qt::ControlModifier);
        for (int i = 0; i < line; ++i)
            press(Qt::Key_Down);
    }
    QString branchShown() {
        return wiring().branchLabel()->isVisible() ? wiring().branchLabel()->text() : QString();
    }
};

TEST_F(GitMarksInTheWindow, TypingInACommittedFileMarksTheLinesAndTheBranchIsShown) {
    repo.commit(QStringLiteral("strona.php"), kCommitted);
    const auto before = vcs::test::folderRecord(repo.root() + QStringLiteral("/.git"));
    openAndShow(file);
    EXPECT_EQ(marked(), std::vector<int>(6, -1)) << "an unchanged file has no marks";
    EXPECT_EQ(branchShown(), QStringLiteral("Gałąź: main"));

    // A deleted line: the first line after the header goes.
    toLine(1);
    press(Qt::Key_End, Qt::ShiftModifier);
    press(Qt::Key_Delete);
    press(Qt::Key_Delete);
    EXPECT_TRUE(markedAs(0, ChangeMargin::kDeletedMarker));
    // A changed line, apart from the deletion by an unchanged one.
    toLine(2);
    press(Qt::Key_End);
    typeKeys(QStringLiteral(" // lat"));
    EXPECT_TRUE(markedAs(2, ChangeMargin::kChangedMarker));
    press(Qt::Key_Return);
    typeKeys(QStringLiteral("$nowy = 1;"));
    EXPECT_TRUE(markedAs(3, ChangeMargin::kChangedMarker)) << "the new line joins the changed run";
    EXPECT_EQ(marked()[1], -1);
    EXPECT_EQ(marked()[4], -1);
    // A line added at the end.
    press(Qt::Key_End, Qt::ControlModifier);
    typeKeys(QStringLiteral("echo 'koniec';"));
    const int last = int(editor()->lines()) - 1;
    EXPECT_TRUE(markedAs(last, ChangeMargin::kAddedMarker));
    // Alt+F5 and Shift+Alt+F5 go round the changes.
    press(Qt::Key_Home, Qt::ControlModifier);
    press(Qt::Key_F5, Qt::AltModifier);
    EXPECT_EQ(editor()->caretLine(), 3) << "past the deletion's mark on line 1, the changed run";
    press(Qt::Key_F5, Qt::AltModifier);
    EXPECT_EQ(editor()->caretLine(), last + 1);
    press(Qt::Key_F5, Qt::AltModifier);
    EXPECT_EQ(editor()->caretLine(), 1) << "round the end to the first change";
    press(Qt::Key_F5, Qt::AltModifier | Qt::ShiftModifier);
    EXPECT_EQ(editor()->caretLine(), last + 1);
    // The second view of a split page shows the same marks.
    press(Qt::Key_V, Qt::ControlModifier | Qt::AltModifier);
    CodeEditor* second = ws().activePage()->secondEditor();
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ChangeMargin::markedLines(second) == marked(); }, kDeadlineMs));
    EXPECT_EQ(vcs::test::folderRecord(repo.root() + QStringLiteral("/.git")), before)
        << "nothing is written into the repository";
    EXPECT_TRUE(prompts.asked().empty());
}

// Undone back to the saved text, the document holds its file again: its marks go (git's status
// tells it without the base), and the next edit is marked from the base read then.
TEST_F(GitMarksInTheWindow, UndoBackToTheSavedTextClearsTheMarks) {
    repo.commit(QStringLiteral("strona.php"), kCommitted);
    openAndShow(file);
    EXPECT_EQ(marked(), std::vector<int>(6, -1));
    toLine(2);
    press(Qt::Key_End);
    typeKeys(QStringLiteral(" // lat"));
    EXPECT_TRUE(markedAs(2, ChangeMargin::kChangedMarker));
    for (int i = 0; i < 7 && ws().activePage()->document()->isChanged(); ++i)
        press(Qt::Key_Z, Qt::ControlModifier);
    ASSERT_FALSE(ws().activePage()->document()->isChanged());
    EXPECT_TRUE(QTest::qWaitFor([&] { return marked() == std::vector<int>(6, -1); }, kDeadlineMs));
    typeKeys(QStringLiteral("!"));
    EXPECT_TRUE(markedAs(2, ChangeMargin::kChangedMarker));
}

TEST_F(GitMarksInTheWindow, ACheckoutOutsideMovesTheMarksAndTheBranch) {
    repo.commit(QStringLiteral("strona.php"), kCommitted);
    repo.run({"checkout", "-q", "-b", "druga"});
    QByteArray other = kCommitted;
    other.replace("$wiek = 7;", "$wiek = 8;");
    repo.commit(QStringLiteral("strona.php"), other);
    openAndShow(file);
    EXPECT_EQ(branchShown(), QStringLiteral("Gałąź: druga"));
    toLine(1);
    press(Qt::Key_End);
    typeKeys(QStringLiteral(" // imię"));
    ASSERT_TRUE(markedAs(1, ChangeMargin::kChangedMarker));
    EXPECT_EQ(marked()[2], -1);

    // The user keeps his text when the file changes under it.
    prompts.queueAnswer(Answer::No);
    repo.run({"checkout", "-q", "main"});
    EXPECT_TRUE(markedAs(2, ChangeMargin::kChangedMarker)) << "line 3 now differs from the branch's text";
    EXPECT_EQ(marked()[1], ChangeMargin::kChangedMarker);
    EXPECT_TRUE(QTest::qWaitFor([&] { return branchShown() == QStringLiteral("Gałąź: main"); }, kDeadlineMs));
    EXPECT_TRUE(prompts.unexpected().isEmpty()) << prompts.unexpected().join('\n').toStdString();
}

TEST_F(GitMarksInTheWindow, TakingAChangeBackRestoresTheCommittedLinesInOneUndo) {
    repo.commit(QStringLiteral("strona.php"), kCommitted);
    openAndShow(file);
    toLine(2);
    press(Qt::Key_End, Qt::ShiftModifier);
    typeKeys(QStringLiteral("$wiek = 70;"));
    press(Qt::Key_Return);
    typeKeys(QStringLiteral("$wzrost = 120;"));
    ASSERT_TRUE(markedAs(3, ChangeMargin::kChangedMarker));
    const std::string edited = activeText();

    // From the key, with the caret in the change.
    press(Qt::Key_Z, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(activeText(), kCommitted.toStdString());
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return marks()->isCurrent() && marks()->marks().hunks.empty(); }, kDeadlineMs));
    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(activeText(), edited) << "one undo brings the change back";

    // From the pop-up a click on the mark opens.
    ASSERT_TRUE(markedAs(2, ChangeMargin::kChangedMarker));
    CodeEditor* e = editor();
    int x = 0;
    for (int margin = 0; margin < ChangeMargin::kMargin; ++margin)
        x +=
            int(e->SendScintilla(QsciScintillaBase::SCI_GETMARGINWIDTHN, static_cast<unsigned long>(margin)));
    const long position = e->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, 2UL);
    const int y = int(e->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, position)) + 3;
    QTest::mouseClick(e->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(x + 3, y));
    vcs::ChangePopup* popup = wiring().changePopup();
    ASSERT_TRUE(QTest::qWaitFor([&] { return popup->isVisible(); }, kDeadlineMs));
    EXPECT_EQ(popup->heading(), QStringLiteral("Zmieniono wiersze 3–4. Przed zmianą:"));
    EXPECT_EQ(popup->oldLines(), QStringLiteral("$wiek = 7;"));
    ASSERT_EQ(QApplication::focusWidget(), popup->revertButton());
    press(Qt::Key_Space);
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(activeText(), kCommitted.toStdString());
    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(activeText(), edited);
}

TEST_F(GitMarksInTheWindow, ShowChangesListsTheDiffAgainstHead) {
    repo.commit(QStringLiteral("strona.php"), kCommitted);
    openAndShow(file);
    toLine(1);
    press(Qt::Key_End, Qt::ShiftModifier);
    typeKeys(QStringLiteral("$imie = 'Ola';"));
    QSignalSpy shown(&wiring(), &VcsWiring::changesShown);
    press(Qt::Key_D, Qt::ControlModifier | Qt::AltModifier);
    ASSERT_TRUE(shown.wait(kDeadlineMs));
    vcs::ChangesPanel* panel = wiring().changesPanel();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(panel->diffText().contains(QStringLiteral("-$imie = 'Ala';\n+$imie = 'Ola';")))
        << panel->diffText().toStdString();
    EXPECT_TRUE(
        panel->diffText().contains(QStringLiteral("\n--- a/strona.php\n+++ b/strona.php\n@@ -1,5 +1,5 @@\n")))
        << panel->diffText().toStdString();
    EXPECT_TRUE(panel->summary().contains(QStringLiteral("wierszy dodanych 1, usuniętych 1")))
        << panel->summary().toStdString();
}

TEST_F(GitMarksInTheWindow, AFileInNoRepositoryGetsNoMarksAndNoMessage) {
    const QString outside = fileIn(QStringLiteral("luzem/strona.php"), kCommitted);
    ws().openDocument(outside, QStringLiteral(".PHP"));
    showWindow();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return marks() && marks()->isCurrent() && marks()->markedRevision() > 0; }, kDeadlineMs));
    typeKeys(QStringLiteral("// zmiana"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return marks()->isCurrent(); }, kDeadlineMs));
    EXPECT_EQ(marks()->marks().status, vcs::BaseStatus::NoRepository);
    EXPECT_EQ(editor()->SendScintilla(QsciScintillaBase::SCI_GETMARGINWIDTHN,
                                      static_cast<unsigned long>(ChangeMargin::kMargin)),
              0);
    EXPECT_EQ(branchShown(), QString());
    // The commands say why they have nothing to do, in the status bar.
    press(Qt::Key_Z, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(window->statusPanelText(StatusPanel::Hint),
              QStringLiteral("Plik nie należy do żadnego repozytorium git."));
    EXPECT_TRUE(prompts.asked().empty());
}

// The picture of the marks, the pop-up of a change and the diff panel for docs/screenshots; runs
// only when WERTAN_SCREENSHOT_DIR names the folder to write it to.
TEST_F(GitMarksInTheWindow, PictureForTheDocumentation) {
    const QString folder = qEnvironmentVariable("WERTAN_SCREENSHOT_DIR");
    if (folder.isEmpty()) GTEST_SKIP() << "set WERTAN_SCREENSHOT_DIR to write the picture";
    repo.commit(QStringLiteral("koszyk.php"), "<?php\n"
                                              "// Koszyk sklepu: pozycje i suma.\n"
                                              "class Koszyk\n"
                                              "{\n"
                                              "    private $pozycje = [];\n"
                                              "\n"
                                              "    public function dodaj($towar, $ilosc)\n"
                                              "    {\n"
                                              "        $this->pozycje[] = [$towar, $ilosc];\n"
                                              "    }\n"
                                              "\n"
                                              "    public function suma()\n"
                                              "    {\n"
                                              "        $suma = 0;\n"
                                              "        foreach ($this->pozycje as $p) {\n"
                                              "            $suma += $p[0]->cena * $p[1];\n"
                                              "        }\n"
                                              "        return $suma;\n"
                                              "    }\n"
                                              "\n"
                                              "    // Do usunięcia.\n"
                                              "    public function stara() {}\n"
                                              "}\n");
    window->resize(1280, 720);
    openAndShow(repo.path(QStringLiteral("koszyk.php")));
    // A changed line, two added lines and a deleted pair.
    toLine(8);
    press(Qt::Key_End);
    press(Qt::Key_Left);
    typeKeys(QStringLiteral(" ?: 1"));
    toLine(17);
    typeKeys(QStringLiteral("        // Rabat od 100 zł."));
    press(Qt::Key_Return);
    typeKeys(QStringLiteral("        $suma = $suma >= 100 ? $suma * 0.95 : $suma;"));
    press(Qt::Key_Return);
    toLine(22);
    press(Qt::Key_Down, Qt::ShiftModifier);
    press(Qt::Key_Down, Qt::ShiftModifier);
    press(Qt::Key_Delete);
    ASSERT_TRUE(markedAs(8, ChangeMargin::kChangedMarker));
    QSignalSpy shown(&wiring(), &VcsWiring::changesShown);
    press(Qt::Key_D, Qt::ControlModifier | Qt::AltModifier);
    ASSERT_TRUE(shown.wait(kDeadlineMs));
    window->mainSplitter()->setSizes({470, 810});
    ASSERT_TRUE(wiring().showChangeAt(editor(), 8));
    settle();
    QImage picture = window->grab().toImage();
    QPainter painter(&picture);
    vcs::ChangePopup* popup = wiring().changePopup();
    // Where the pop-up stands below the line (the offscreen screen is smaller than the window).
    const QPoint at = editor()->viewport()->mapTo(
        window.get(), editor_marks::pointBelowLine(editor(), 8, ChangeMargin::kMargin));
    painter.drawPixmap(at, popup->grab());
    painter.end();
    EXPECT_TRUE(picture.save(QDir(folder).filePath(QStringLiteral("git-change-marks.png"))));
}

} // namespace

namespace {

// What the pop-up of a change says about its lines (counted from 1, as the user counts them).
TEST(ChangePopupHeading, NamesTheLinesAndWhatHappenedToThem) {
    using vcs::ChangeHunk;
    using vcs::ChangeKind;
    const struct {
        ChangeHunk hunk;
        const char* heading;
    } cases[] = {
        {{ChangeKind::Added, 4, 1, 4, 0, ""}, "Dodano wiersz 5; w repozytorium go nie było."},
        {{ChangeKind::Added, 4, 3, 4, 0, ""}, "Dodano wiersze 5–7; w repozytorium ich nie było."},
        {{ChangeKind::Changed, 0, 2, 0, 1, "a\n"}, "Zmieniono wiersze 1–2. Przed zmianą:"},
        {{ChangeKind::DeletedAfter, 3, 0, 3, 1, "b\n"},
         "Usunięto jeden wiersz (po wierszu 3). Usunięty tekst:"},
        {{ChangeKind::DeletedAfter, 0, 0, 0, 2, "a\nb\n"},
         "Usunięto wiersze: 2 (na początku pliku). Usunięty tekst:"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vcs::ChangePopup::headingOf(c.hunk), QString::fromUtf8(c.heading));
}

} // namespace
