/*
 * Builds and runs the dialog in which the data server and the HTTP server are chosen and
 * configured. Each type combo box drives a stack of pages, and its index is used unchanged as both
 * the page number and the settings' type, so combo items, pages and type values share one order.
 * The page widgets are found again by object name through field and check. setFields and
 * readFields use these to copy settings in and out as Windows-1250 bytes. Switching the HTTP type
 * between Apache and the built-in PHP server swaps the test address and document root, keeping the
 * built-in ones in builtInFields_ until they are restored. confirm checks the folders, hands the
 * values to onConfirm and hides the dialog only if that succeeds.
 */
#include "servers/ui/server_config_dialog.h"

#include "platform/prompts.h"
#include "servers/server_commands.h"
#include "text/win1250.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace wertan {

namespace {
const QString kAutostartHint = QStringLiteral(
    "Włączenie tej opcji oznacza, że przy uruchomieniu Wertana PHP zostanie uruchomiony server");
}

// Builds every page at once; later openings only refill and show the dialog. The object names set
// here and in the page builders are the keys that field and check look up.
ServerConfigDialog::ServerConfigDialog(Prompts& prompts, QWidget* parent)
    : QDialog(parent, Qt::Dialog), prompts_(prompts) {
    // A window of the main window (kept above it), not above every window: the choosers and
    // boxes it opens come to the front.
    setObjectName(QStringLiteral("FormConfigServ"));
    setWindowTitle(QStringLiteral("Konfiguracja serwerów HTTP i danych"));
    setModal(false);
    auto* column = new QVBoxLayout(this);

    auto* dataRow = new QFormLayout;
    dataType_ = new QComboBox(this);
    dataType_->setObjectName(QStringLiteral("ComboBoxDataType"));
    // The item order must follow DataServerType: the index selects the page of the same number in
    // dataPages_, and readFields casts it to the type.
    dataType_->addItems({QStringLiteral("MySQL/MariaDB"), QStringLiteral("inny")});
    dataType_->setToolTip(QStringLiteral("Wybierz typ serwera danych z rozwijanej listy."));
    dataType_->setStatusTip(dataType_->toolTip());
    dataRow->addRow(QStringLiteral("Typ serwera danych:"), dataType_);
    column->addLayout(dataRow);
    dataPages_ = new QStackedWidget(this);
    // Page 0: the folder field EditPath, whose "..." button chooses a folder, a note listing the
    // programs expected in it, and the MySQL autostart box.
    dataPages_->addWidget(folderPage("PageMySQL", QStringLiteral("Katalog MySQL/MariaDB:"), "EditPath",
                                     QStringLiteral("Określ katalog z programami serwera MySQL/MariaDB."),
                                     {QStringLiteral("mysqld_safe,"), QStringLiteral("mysqladmin.")},
                                     "CheckBoxMySQLAutostart",
                                     QStringLiteral("Automatyczny start - MySQL/MariaDB"), false));
    // Page 1: four fields named from the prefix, EditDataStart to EditDataStopParams, which
    // setFields and readFields reach by those names.
    dataPages_->addWidget(customPage("PageData", QStringLiteral("Ścieżka do serwera danych:"), "Data"));
    column->addWidget(dataPages_);

    auto* httpRow = new QFormLayout;
    httpType_ = new QComboBox(this);
    httpType_->setObjectName(QStringLiteral("ComboBoxHttpType"));
    // Index 0 is Apache, 1 custom and 2 the built-in PHP server: the same order as the pages below
    // and as the type numbers onHttpTypeChanged compares the index with.
    httpType_->addItems(
        {QStringLiteral("Apache"), QStringLiteral("Inny"), QStringLiteral("Wbudowany serwer PHP")});
    httpType_->setToolTip(QStringLiteral("Wybierz typ serwera HTTP z rozwijanej listy."));
    httpType_->setStatusTip(httpType_->toolTip());
    httpRow->addRow(QStringLiteral("Typ serwera HTTP:"), httpType_);
    column->addLayout(httpRow);
    httpPages_ = new QStackedWidget(this);
    httpPages_->addWidget(folderPage("PageApache", QStringLiteral("Katalog Apache'a:"), "EditPath2",
                                     QStringLiteral("Określ katalog z programem sterującym serwera Apache."),
                                     {QStringLiteral("apachectl.")}, "CheckBoxApacheAutostart",
                                     QStringLiteral("Automatyczny start - Apache'a"), false));
    httpPages_->addWidget(customPage("PageHTTP", QStringLiteral("Ścieżka do serwera HTTP:"), "Http"));
    // The note lives on the Apache page and stays hidden until offerApache shows it, so it appears
    // only after Apache is chosen while the dialog is open.
    apacheNote_ = new QLabel(httpPages_->widget(0));
    apacheNote_->setObjectName(QStringLiteral("LabelApacheOffer"));
    apacheNote_->setWordWrap(true);
    apacheNote_->hide();
    // A wrapped label asks for the height its text needs at its width: the page grows with it
    // rather than cut the text or lay it over its neighbours.
    apacheNote_->installEventFilter(this);
    // folderPage gives the page a QVBoxLayout holding the form, the program note, the check box
    // and a stretch; position 2 puts this note between the program note and the autostart box.
    static_cast<QVBoxLayout*>(httpPages_->widget(0)->layout())->insertWidget(2, apacheNote_);
    // The PHP field browses for a program, not a folder, and gets no program list, so its page
    // holds only the form, the check box and the stretch.
    QWidget* php =
        folderPage("PagePHP", QStringLiteral("Program PHP:"), "EditPhpProgram",
                   QStringLiteral("Program PHP, który uruchamia wbudowany serwer (php -S)."), {},
                   "CheckBoxPhpAutostart", QStringLiteral("Automatyczny start - serwera PHP"), true);
    auto* note = new QLabel(
        QStringLiteral(
            "Serwer udostępnia główny katalog serwera (Narzędzia > Opcje...) pod komputerem i portem "
            "adresu testowego, np. http://localhost:8000/. Strony .php, .php3, .php4, .phtml i .inc "
            "wykonuje jako PHP. Program kończy serwer przy wyjściu."),
        php);
    note->setWordWrap(true);
    // Position 1 puts the explanation right under the program field, above the autostart box.
    static_cast<QVBoxLayout*>(php->layout())->insertWidget(1, note);
    httpPages_->addWidget(php);
    column->addWidget(httpPages_);

    auto* urlRow = new QFormLayout;
    testUrl_ = new QLineEdit(this);
    testUrl_->setObjectName(QStringLiteral("EditTestUrl"));
    testUrl_->setToolTip(
        QStringLiteral("Adres, pod którym podgląd otwiera strony przez lokalny serwer HTTP."));
    testUrl_->setStatusTip(testUrl_->toolTip());
    urlRow->addRow(QStringLiteral("Adres testowy:"), testUrl_);
    QWidget* rootRow = nullptr;
    // The same field-and-button row the pages use, here choosing a folder; rootRow receives the
    // row to place in the form.
    documentRoot_ = pathField(this, "EditServerDocumentRoot", false, &rootRow);
    documentRoot_->setToolTip(QStringLiteral(
        "Katalog, który serwer HTTP udostępnia pod adresem testowym (ten sam co w Narzędzia > Opcje...)."));
    documentRoot_->setStatusTip(documentRoot_->toolTip());
    documentRoot_->setAccessibleName(QStringLiteral("Główny katalog serwera"));
    urlRow->addRow(QStringLiteral("Główny katalog serwera:"), rootRow);
    column->addLayout(urlRow);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("BtnOK"));
    ok->setToolTip(
        QStringLiteral("Potwierdza wprowadzone zmiany i zapisuje informacje do plików konfiguracyjnych."));
    ok->setStatusTip(ok->toolTip());
    QPushButton* cancel = buttons->addButton(QStringLiteral("Anuluj"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("BtnCancel"));
    cancel->setToolTip(QStringLiteral("Anuluje wprowadzone zmiany i zamyka okno."));
    cancel->setStatusTip(cancel->toolTip());
    column->addWidget(buttons);
    connect(ok, &QPushButton::clicked, this, &ServerConfigDialog::confirm);
    // Cancel only hides: what was typed stays in the fields until setFields fills them again.
    connect(cancel, &QPushButton::clicked, this, &QDialog::hide);

    // The data type only changes the page; the HTTP type goes through onHttpTypeChanged, which may
    // also change the address and folder.
    connect(dataType_, &QComboBox::currentIndexChanged, this, [this](int i) { switchPage(dataPages_, i); });
    connect(httpType_, &QComboBox::currentIndexChanged, this, &ServerConfigDialog::onHttpTypeChanged);
    // Editing either field rewrites the Apache note, which quotes both.
    connect(testUrl_, &QLineEdit::textChanged, this, &ServerConfigDialog::updateApacheNote);
    connect(documentRoot_, &QLineEdit::textChanged, this, &ServerConfigDialog::updateApacheNote);
    // The connections were made after the items were added, so no page has been shown yet; these
    // calls show the first pages and set their size policies.
    switchPage(dataPages_, 0);
    switchPage(httpPages_, 0);
    setMinimumWidth(460);
}

void ServerConfigDialog::setTestUrl(const QString& url) {
    testUrl_->setText(url);
}

QString ServerConfigDialog::testUrl() const {
    // Surrounding spaces are dropped before the address is parsed or stored.
    return testUrl_->text().trimmed();
}

void ServerConfigDialog::setDocumentRoot(const QString& folder) {
    // Shown with the platform's separators; documentRoot turns them back into forward slashes.
    documentRoot_->setText(QDir::toNativeSeparators(folder));
}

QString ServerConfigDialog::documentRoot() const {
    const QString text = documentRoot_->text().trimmed();
    // An empty field stays empty. Otherwise separators become '/' and the path is normalised, so
    // /home/u/www/../site/ becomes /home/u/site.
    return text.isEmpty() ? text : QDir::cleanPath(QDir::fromNativeSeparators(text));
}

// Apache serves at port 80 from a folder of its own: the built-in server's address and folder would
// not reach it, so choosing Apache puts Apache's address and folder in the fields ("OK" keeps them,
// "Anuluj" drops them) and says so.
void ServerConfigDialog::offerApache() {
    // Nothing changes unless a provider is set and the dialog is on screen, so choosing Apache
    // through setFields on a hidden dialog leaves the loaded address and folder.
    if (!apacheOffer || !isVisible()) return;
    const ApacheOffer offer = apacheOffer();
    const QUrl current(testUrl());
    if (current.port(80) != 80 || current.host().isEmpty()) testUrl_->setText(offer.testUrl);
    setDocumentRoot(offer.documentRoot);
    // Shown first, because updateApacheNote does nothing while the note is hidden.
    apacheNote_->setVisible(true);
    updateApacheNote();
}

void ServerConfigDialog::onHttpTypeChanged(int index) {
    // before is the type shown until now; it stays -1 until the first index change after
    // construction.
    const int before = shownHttpType_;
    shownHttpType_ = index;
    switchPage(httpPages_, index);
    if (index == int(HttpServerType::Apache)) {
        // Only a switch from the built-in server to Apache while on screen saves its address and
        // folder, before the offer overwrites them.
        if (before == int(HttpServerType::BuiltInPhp) && isVisible())
            builtInFields_ = BuiltInFields{testUrl(), documentRoot()};
        offerApache();
    } else if (index == int(HttpServerType::BuiltInPhp) && before == int(HttpServerType::Apache) &&
               isVisible()) {
        // The built-in server serves its own folder at its own address, not Apache's: the ones the
        // fields had before Apache was chosen, else the delivered ones.
        const BuiltInFields fields = builtInFields_.value_or(
            BuiltInFields{QStringLiteral("http://localhost:8000/index.php3"),
                          QDir(QDir::homePath()).filePath(QStringLiteral("public_html"))});
        testUrl_->setText(fields.testUrl);
        setDocumentRoot(fields.documentRoot);
        // Emptied once restored, so values saved for one round trip through Apache are not brought
        // back by a later one.
        builtInFields_.reset();
    }
}

void ServerConfigDialog::updateApacheNote() {
    // Text edits made before offerApache has shown the note leave it alone.
    if (!apacheNote_->isVisibleTo(this)) return;
    const QUrl url(testUrl());
    const QString folder = QDir::toNativeSeparators(documentRoot());
    // A missing port counts as 80. The own-configuration text needs a valid address with a host
    // whose port apacheUsesOwnConfiguration accepts, so an empty or hostless address always gets
    // the system text.
    if (url.isValid() && !url.host().isEmpty() && apacheUsesOwnConfiguration(url.port(80)))
        apacheNote_->setText(
            QStringLiteral(
                "Wertan PHP uruchamia Apache'a z własną konfiguracją: na porcie %1 adresu testowego "
                "udostępnia katalog %2. Konfiguracja systemowa (port 80) nie jest wtedy używana.")
                .arg(url.port(80))
                .arg(folder));
    else
        apacheNote_->setText(QStringLiteral("Apache z konfiguracją systemową (port 80) udostępnia katalog %1 "
                                            "pod adresem %2: po \"OK\" podgląd otwiera pliki z tego katalogu "
                                            "pod tym adresem.")
                                 .arg(folder, testUrl()));
    // The wrapped text's height at the current width becomes the minimum; showing the current page
    // again lets the stack and the dialog resize to it.
    apacheNote_->setMinimumHeight(apacheNote_->heightForWidth(apacheNote_->width()));
    switchPage(httpPages_, httpPages_->currentIndex());
}

bool ServerConfigDialog::eventFilter(QObject* watched, QEvent* event) {
    // A width change rewraps the text, so the needed height is measured again on each resize.
    if (watched == apacheNote_ && event->type() == QEvent::Resize) {
        const int needed = apacheNote_->heightForWidth(apacheNote_->width());
        // A zero or negative answer means no height was found and is ignored; an unchanged height
        // is not set again.
        if (needed > 0 && needed != apacheNote_->minimumHeight()) apacheNote_->setMinimumHeight(needed);
    }
    // The event is passed on, not consumed, so the label still handles its own resize.
    return QDialog::eventFilter(watched, event);
}

// Builds a row of a line edit and a "..." button in holder, returns the edit, and hands the row
// back through row for the caller to place.
QLineEdit* ServerConfigDialog::pathField(QWidget* parent, const char* name, bool program, QWidget** row) {
    auto* holder = new QWidget(parent);
    auto* line = new QHBoxLayout(holder);
    line->setContentsMargins(0, 0, 0, 0);
    auto* edit = new QLineEdit(holder);
    edit->setObjectName(QString::fromLatin1(name));
    auto* browse = new QToolButton(holder);
    browse->setText(QStringLiteral("..."));
    browse->setToolTip(program ? QStringLiteral("Wybierz program.") : QStringLiteral("Wybierz katalog."));
    line->addWidget(edit, 1);
    line->addWidget(browse);
    // The button fills the edit it was built with, starting the chooser from the current text: in
    // program mode with the first file picked, otherwise with the chosen folder. An empty result,
    // such as a cancelled chooser, leaves the text unchanged.
    connect(browse, &QToolButton::clicked, this, [this, edit, program] {
        if (program) {
            FileDialogRequest request;
            request.title = QStringLiteral("Wybierz program");
            request.filter = QStringLiteral("Wszystkie pliki (*)|*");
            request.fileName = edit->text();
            const QStringList chosen = prompts_.openFiles(request);
            if (!chosen.isEmpty()) edit->setText(chosen.first());
        } else {
            const QString chosen = prompts_.chooseFolder(QStringLiteral("Wybierz katalog"), edit->text());
            if (!chosen.isEmpty()) edit->setText(chosen);
        }
    });
    *row = holder;
    return edit;
}

QWidget* ServerConfigDialog::folderPage(const char* pageName, const QString& label, const char* fieldName,
                                        const QString& hint, const QStringList& files, const char* checkName,
                                        const QString& checkCaption, bool program) {
    // The page's column holds, in this order, the form, the optional program note, the check box
    // and a stretch; the constructor inserts its extra labels by these positions.
    auto* page = new QWidget(this);
    page->setObjectName(QString::fromLatin1(pageName));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    auto* form = new QFormLayout;
    QWidget* row = nullptr;
    QLineEdit* edit = pathField(page, fieldName, program, &row);
    edit->setToolTip(hint);
    edit->setStatusTip(hint);
    form->addRow(label, row);
    // The field sits in a row with its "..." button, out of its label's reach: it carries the
    // label's words as its name.
    edit->setAccessibleName(QString(label).remove(QLatin1Char(':')));
    column->addLayout(form);
    if (!files.isEmpty()) {
        auto* note = new QLabel(
            QStringLiteral("Katalog, w którym leżą programy:\n") + files.join(QLatin1Char(' ')), page);
        column->addWidget(note);
    }
    auto* check = new QCheckBox(checkCaption, page);
    check->setObjectName(QString::fromLatin1(checkName));
    check->setToolTip(kAutostartHint);
    check->setStatusTip(kAutostartHint);
    column->addWidget(check);
    column->addStretch(1);
    return page;
}

QWidget* ServerConfigDialog::customPage(const char* pageName, const QString& group, const char* prefix) {
    auto* page = new QWidget(this);
    page->setObjectName(QString::fromLatin1(pageName));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    auto* box = new QGroupBox(group, page);
    auto* form = new QFormLayout(box);
    const QString p = QString::fromLatin1(prefix);
    // Each entry gives a caption, a name suffix and whether the field picks a program; with the
    // prefix Http the names become EditHttpStart, EditHttpStartParams, EditHttpStop and
    // EditHttpStopParams.
    const std::tuple<const char*, const char*, bool> fields[] = {{"Plik startowy:", "Start", true},
                                                                 {"Parametry:", "StartParams", false},
                                                                 {"Plik kończący:", "Stop", true},
                                                                 {"Parametry:", "StopParams", false}};
    for (const auto& [caption, suffix, program] : fields) {
        const QByteArray name = (QStringLiteral("Edit") + p + QString::fromLatin1(suffix)).toLatin1();
        if (program) {
            QWidget* row = nullptr;
            QLineEdit* edit = pathField(box, name.constData(), true, &row);
            form->addRow(QString::fromUtf8(caption), row);
            // Program fields sit in a row away from their label and both pairs share captions, so
            // each is named by the group title together with its caption.
            edit->setAccessibleName(group + QStringLiteral(", ") +
                                    QString::fromUtf8(caption).remove(QLatin1Char(':')));
        } else {
            // Parameter fields have no browse button and go straight into the form beside their
            // label.
            auto* edit = new QLineEdit(box);
            edit->setObjectName(QString::fromLatin1(name));
            edit->setToolTip(
                QStringLiteral("Parametry oddzielone spacjami; tekst ze spacjami w cudzysłowie."));
            form->addRow(QString::fromUtf8(caption), edit);
        }
    }
    column->addWidget(box);
    column->addStretch(1);
    return page;
}

void ServerConfigDialog::switchPage(QStackedWidget* pages, int index) {
    // An index of -1, which a combo box reports when nothing is selected, is ignored.
    if (index < 0) return;
    pages->setCurrentIndex(index);
    // Each stack takes the size of its current page, and the dialog fits both.
    for (int i = 0; i < pages->count(); ++i)
        pages->widget(i)->setSizePolicy(QSizePolicy::Preferred,
                                        i == index ? QSizePolicy::Preferred : QSizePolicy::Ignored);
    // The stack, then the dialog, shrink or grow to the new preferred size.
    pages->adjustSize();
    adjustSize();
}

QLineEdit* ServerConfigDialog::field(const QString& name) const {
    // findChild searches every descendant by object name and gives null for a name not present;
    // setFields and readFields use the result unchecked, so every name they pass must exist.
    return findChild<QLineEdit*>(name);
}

QCheckBox* ServerConfigDialog::check(const QString& name) const {
    return findChild<QCheckBox*>(name);
}

void ServerConfigDialog::setFields(const HttpServerSettings& http, const DataServerSettings& data) {
    // Values saved during an earlier opening do not belong to the settings loaded now.
    builtInFields_.reset();
    auto set = [this](const char* name, const std::string& value) {
        // Stored values are Windows-1250 bytes; they are shown as text here, and readFields
        // converts them back.
        field(QString::fromLatin1(name))->setText(fromWin1250(value));
    };
    set("EditPath", data.mysqlFolder);
    check(QStringLiteral("CheckBoxMySQLAutostart"))->setChecked(data.mysqlAutostart);
    set("EditDataStart", data.custom.startProgram);
    set("EditDataStartParams", data.custom.startParameters);
    set("EditDataStop", data.custom.stopProgram);
    set("EditDataStopParams", data.custom.stopParameters);
    set("EditPath2", http.apacheFolder);
    check(QStringLiteral("CheckBoxApacheAutostart"))->setChecked(http.apacheAutostart);
    set("EditHttpStart", http.custom.startProgram);
    set("EditHttpStartParams", http.custom.startParameters);
    set("EditHttpStop", http.custom.stopProgram);
    set("EditHttpStopParams", http.custom.stopParameters);
    set("EditPhpProgram", http.phpProgram);
    check(QStringLiteral("CheckBoxPhpAutostart"))->setChecked(http.phpAutostart);
    // The types are selected after every field is filled; an index equal to the current one emits
    // no signal, and the shown page stays.
    dataType_->setCurrentIndex(int(data.type));
    httpType_->setCurrentIndex(int(http.type));
}

void ServerConfigDialog::readFields(HttpServerSettings* http, DataServerSettings* data) const {
    auto get = [this](const char* name) { return toWin1250(field(QString::fromLatin1(name))->text()); };
    // -1, meaning no selection, becomes type 0; any other index is cast straight to the type.
    data->type = DataServerType(std::max(0, dataType_->currentIndex()));
    data->mysqlFolder = get("EditPath");
    data->mysqlAutostart = check(QStringLiteral("CheckBoxMySQLAutostart"))->isChecked();
    data->custom = {get("EditDataStart"), get("EditDataStartParams"), get("EditDataStop"),
                    get("EditDataStopParams")};
    http->type = HttpServerType(std::max(0, httpType_->currentIndex()));
    http->apacheFolder = get("EditPath2");
    http->apacheAutostart = check(QStringLiteral("CheckBoxApacheAutostart"))->isChecked();
    http->custom = {get("EditHttpStart"), get("EditHttpStartParams"), get("EditHttpStop"),
                    get("EditHttpStopParams")};
    http->phpProgram = get("EditPhpProgram");
    http->phpAutostart = check(QStringLiteral("CheckBoxPhpAutostart"))->isChecked();
}

void ServerConfigDialog::confirm() {
    HttpServerSettings http;
    DataServerSettings data;
    readFields(&http, &data);
    // The folders must hold the control programs; a path to the program itself gives its folder.
    QString error;
    // checkServerFolders receives the values by pointer and may change the folders. On failure the
    // error is shown and the dialog stays open with the fields as typed.
    if (!checkServerFolders(&http, &data, &error)) {
        prompts_.error(error);
        return;
    }
    // The checked folders go back into the fields, so the dialog shows what was accepted.
    field(QStringLiteral("EditPath"))->setText(fromWin1250(data.mysqlFolder));
    field(QStringLiteral("EditPath2"))->setText(fromWin1250(http.apacheFolder));
    if (onConfirm && !onConfirm(http, data)) return; // a failed write keeps the dialog open
    // With no onConfirm set, the dialog simply hides.
    hide();
}

} // namespace wertan
