// The real question boxes: which button Enter presses.
#include "platform/qt/qt_prompts.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <QtTest/QTest>
#include <gtest/gtest.h>

using namespace wertan;

TEST(PromptBoxes, EnterPressesTheDefaultButtonOfEachKindOfQuestion) {
    // A shown owner is set as the prompts' parent, so each box opens as a modal window over it.
    QWidget owner;
    owner.show();
    QtPrompts prompts;
    prompts.setParent(&owner);
    const struct {
        Buttons buttons;
        QMessageBox::StandardButton defaultButton;
        Answer answer;
    } cases[] = {
        {Buttons::YesNo, QMessageBox::Yes, Answer::Yes},
        {Buttons::YesNoCancel, QMessageBox::Yes, Answer::Yes},
        {Buttons::YesNoDefaultNo, QMessageBox::No, Answer::No},
    };
    for (const auto& c : cases) {
        QMessageBox::StandardButton seen = QMessageBox::NoButton;
        // A zero-delay timer fires once the box's own event loop is running. There it finds the
        // box, records its default button and presses Return; without it, confirm would block.
        QTimer::singleShot(0, &owner, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            if (QPushButton* d = box->defaultButton()) seen = box->standardButton(d);
            QTest::keyClick(box, Qt::Key_Return);
        });
        // Return must give the default button's answer: Yes for both plain kinds, and No for
        // YesNoDefaultNo.
        EXPECT_EQ(prompts.confirm(QStringLiteral("Czy zaufać serwerowi?"), c.buttons), c.answer)
            << int(c.buttons);
        EXPECT_EQ(seen, c.defaultButton) << int(c.buttons);
    }
}
