/*
 * Shows the recovered documents in a checkable list, adding one row per document in the order of
 * the list given, so a row's index is that document's index. chosen() relies on this. Moving to
 * another row refills the preview and the note from the same index. Restore and Discard each set
 * outcome_ and then accept. Closing the window any other way rejects it and leaves outcome_
 * Undecided. documents_ is a reference, so the list passed in must outlive the dialog.
 */
#include "recovery/ui/recovery_dialog.h"

#include "widgets/ui_helpers.h"

#include <QDir>
#include <QFontDatabase>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace wertan {

namespace {
// The view shows the start of a very large text only; all of it comes back.
constexpr qsizetype kPreviewBytes = 1 << 20;
} // namespace

RecoveryDialog::RecoveryDialog(const QList<RecoveredDocument>& documents, QWidget* parent)
    : QDialog(parent), documents_(documents), list_(new QTreeWidget(this)),
      preview_(new QPlainTextEdit(this)) {
    setObjectName(QStringLiteral("RecoveryDialog"));
    setWindowTitle(QStringLiteral("Odzyskiwanie niezapisanych dokumentów"));
    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(
        QStringLiteral("Program nie został zamknięty poprawnie i te dokumenty miały niezapisane zmiany.\n"
                       "Zaznaczone dokumenty zostaną otwarte ze zmianami, jeszcze niezapisane; "
                       "plików na dysku nic nie zmieni, dopóki ich nie zapiszesz."),
        this);
    intro->setWordWrap(true);
    layout->addWidget(intro);

    list_->setObjectName(QStringLiteral("RecoveredDocuments"));
    list_->setRootIsDecorated(false);
    list_->setHeaderLabels({QStringLiteral("Dokument"), QStringLiteral("Położenie"),
                            QStringLiteral("Ostatnia zmiana"), QStringLiteral("Rozmiar")});
    // The Polish locale gives month names in their Polish forms for MMMM and a decimal comma in
    // sizeText.
    const QLocale polish(QLocale::Polish, QLocale::Poland);
    for (const RecoveredDocument& document : documents_) {
        const JournalDescription& d = document.description;
        auto* item = new QTreeWidgetItem(list_);
        item->setText(0, d.caption.isEmpty() ? QStringLiteral("Bez nazwy") : d.caption);
        item->setText(1, placeText(d));
        item->setText(2, polish.toString(d.lastChange, QStringLiteral("d MMMM yyyy, HH:mm:ss")));
        // The size is that of the UTF-8 text that would come back, not of the document's file on
        // disk.
        item->setText(3, sizeText(qint64(document.text.size())));
        item->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
        // Every row starts ticked, so pressing Restore at once brings back all of them.
        item->setCheckState(0, Qt::Checked);
        // The note goes on every column's tooltip, so hovering anywhere on the row shows it.
        if (!document.note.isEmpty())
            for (int column = 0; column < 4; ++column)
                item->setToolTip(column, document.note);
    }
    list_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    list_->header()->setStretchLastSection(false);
    // This is connected before the first row is made current, so the preview is filled when the
    // dialog opens.
    connect(list_, &QTreeWidget::currentItemChanged, this, &RecoveryDialog::showPreview);

    preview_->setObjectName(QStringLiteral("RecoveredText"));
    preview_->setReadOnly(true);
    preview_->setLineWrapMode(QPlainTextEdit::NoWrap);
    preview_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(list_);
    auto* previewBox = new QWidget(splitter);
    auto* previewLayout = new QVBoxLayout(previewBox);
    previewLayout->setContentsMargins(0, 0, 0, 0);
    previewLayout->addWidget(
        new QLabel(QStringLiteral("Tekst, który wróci (wybranego dokumentu):"), previewBox));
    note_ = new QLabel(previewBox);
    note_->setObjectName(QStringLiteral("RecoveryNote"));
    note_->setWordWrap(true);
    note_->hide();
    previewLayout->addWidget(note_);
    previewLayout->addWidget(preview_);
    splitter->addWidget(previewBox);
    // The preview side gets the larger share of the height when the splitter grows.
    splitter->setStretchFactor(1, 2);
    layout->addWidget(splitter, 1);

    restore_ =
        hintedButton(QStringLiteral("Przywróć"), "RestoreButton",
                     QStringLiteral("Otwiera zaznaczone dokumenty z ich niezapisanymi zmianami"), this);
    discard_ = hintedButton(QStringLiteral("Porzuć"), "DiscardButton",
                            QStringLiteral("Usuwa niezapisane zmiany wszystkich dokumentów z listy"), this);
    // As the default button Restore answers Enter. autoDefault keeps it so when focus moves among
    // the buttons.
    restore_->setDefault(true);
    restore_->setAutoDefault(true);
    // Both buttons accept the dialog, so the caller tells them apart only by outcome().
    connect(restore_, &QPushButton::clicked, this, [this] {
        outcome_ = Restore;
        accept();
    });
    connect(discard_, &QPushButton::clicked, this, [this] {
        outcome_ = Discard;
        accept();
    });
    layout->addLayout(closingButtonRow({restore_, discard_}));
    // With an empty list no row is current, so the preview and note stay empty.
    if (list_->topLevelItemCount() > 0) list_->setCurrentItem(list_->topLevelItem(0));
    resize(720, 480);
}

// Row i holds documents_[i], since the rows were added in the order of the list given.
QList<int> RecoveryDialog::chosen() const {
    QList<int> indices;
    for (int i = 0; i < list_->topLevelItemCount(); ++i)
        if (list_->topLevelItem(i)->checkState(0) == Qt::Checked) indices << i;
    return indices;
}

void RecoveryDialog::showPreview() {
    // With no current row, currentItem is null and indexOfTopLevelItem gives -1, which clears the
    // view.
    const int index = list_->indexOfTopLevelItem(list_->currentItem());
    if (index < 0 || index >= documents_.size()) {
        preview_->clear();
        note_->hide();
        return;
    }
    note_->setText(documents_[index].note);
    note_->setVisible(!documents_[index].note.isEmpty());
    const std::string& text = documents_[index].text;
    // A 3 MiB text shows its first 1,048,576 bytes and then "[…]". A text of up to 1 MiB is shown
    // whole, with no mark.
    const qsizetype shown = std::min<qsizetype>(qsizetype(text.size()), kPreviewBytes);
    QString preview = QString::fromUtf8(text.data(), shown);
    if (shown < qsizetype(text.size())) preview += QStringLiteral("\n[…]");
    preview_->setPlainText(preview);
}

// Worked values: 1 gives "1 bajt", 22 and 1023 give "bajty" (units 2 and 3, tens 22 and 23), 12
// and 0 give "bajtów", and 1536 gives "1,5 kB".
QString RecoveryDialog::sizeText(qint64 bytes) {
    const QLocale polish(QLocale::Polish, QLocale::Poland);
    if (bytes < 1024) {
        // Polish counts: 1 bajt, 2–4 bajty (not 12–14), else bajtów.
        const qint64 tens = bytes % 100, units = bytes % 10;
        const QString word = bytes == 1 ? QStringLiteral("bajt")
                             : (units >= 2 && units <= 4 && (tens < 12 || tens > 14))
                                 ? QStringLiteral("bajty")
                                 : QStringLiteral("bajtów");
        return QStringLiteral("%1 %2").arg(bytes).arg(word);
    }
    // Values from 1024 bytes up are shown with one decimal in kB, and from 1,048,576 bytes up in
    // MB, for example "1,0 MB".
    if (bytes < 1024 * 1024) return polish.toString(double(bytes) / 1024, 'f', 1) + QStringLiteral(" kB");
    return polish.toString(double(bytes) / (1024 * 1024), 'f', 1) + QStringLiteral(" MB");
}

QString RecoveryDialog::placeText(const JournalDescription& d) {
    switch (d.origin.kind()) {
    case DocumentOrigin::Kind::Local:
        return QDir::toNativeSeparators(d.origin.path());
    case DocumentOrigin::Kind::Remote:
        // login@server:remote name, as scp and sftp write it: the same for every protocol, and
        // right for names relative to the login folder as for absolute ones.
        if (d.origin.hasSite()) {
            // Without a login the text is just server:name; the path is not made absolute, so a
            // name relative to the login folder stays relative.
            const RemoteOrigin& site = d.origin.site();
            QString server = QString::fromStdString(site.host);
            if (!site.login.empty()) server.prepend(QString::fromStdString(site.login) + QLatin1Char('@'));
            return server + QLatin1Char(':') + d.origin.path();
        }
        // A remote origin without site details falls back to its own shown path.
        return d.origin.shownPath();
    case DocumentOrigin::Kind::Untitled:
        // Untitled documents, and any kind not handled above, read "(nowy, niezapisany)".
        break;
    }
    return QStringLiteral("(nowy, niezapisany)");
}

} // namespace wertan
