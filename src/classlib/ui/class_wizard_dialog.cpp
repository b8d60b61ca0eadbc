/*
 * Runs a multi-page wizard that collects a PHP class's description and turns it into text lines.
 * The constructor stacks the pages in a fixed index order. forward and back ask wizardNextPage and
 * wizardPreviousPage for the next index given the current options, and showPage switches the page,
 * its buttons and its side picture. options() reads every field back, by pointer or by check-box
 * object name, converting text to Windows-1250; finish passes classWizardLines' output to
 * intoNewDocument or insertLine. A TwoListChooser keeps the chosen constructor variables in
 * chosenVariables_ between openings.
 */
#include "classlib/ui/class_wizard_dialog.h"

#include "classlib/jpeg_picture.h"
#include "platform/prompts.h"
#include "text/file_bytes.h"
#include "text/win1250.h"
#include "widgets/ui_helpers.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace wertan {

namespace {
// Word wrap lets the long step texts break across lines instead of widening the page.
QLabel* text(const QString& caption) {
    auto* label = new QLabel(caption);
    label->setWordWrap(true);
    return label;
}

// The object name is the key that box() later searches by, so each name must be unique within the
// dialog.
QCheckBox* checkBox(const QString& caption, const QString& name, bool checked) {
    auto* box = new QCheckBox(caption);
    box->setObjectName(name);
    box->setChecked(checked);
    return box;
}

// Starts with one row and two columns, name and value; setCommentColumn adds the optional comment
// column as column 2.
QTableWidget* grid(const QString& name, const QString& valueColumn, const QString& accessibleName) {
    auto* table = new QTableWidget(1, 2);
    table->setObjectName(name);
    table->setAccessibleName(accessibleName);
    table->setHorizontalHeaderLabels({QStringLiteral("Nazwa"), valueColumn});
    table->horizontalHeader()->setStretchLastSection(true);
    table->verticalHeader()->setSectionsMovable(true); // rows are dragged to a new order
    return table;
}

// Returns an empty string for a column that is not there (the comment column while it is hidden)
// and for a cell never typed into, which has no item.
QString cell(const QTableWidget* table, int row, int column) {
    if (column >= table->columnCount()) return {};
    const QTableWidgetItem* item = table->item(row, column);
    return item ? item->text() : QString();
}

// Grid rows in their shown order (rows may have been dragged).
QList<int> shownRows(const QTableWidget* table) {
    // Maps each visual position to its logical row. If the last of three rows was dragged to the
    // top, the result is 2, 0, 1, and cells are then read by these logical numbers.
    QList<int> rows;
    for (int visual = 0; visual < table->rowCount(); ++visual)
        rows << table->verticalHeader()->logicalIndex(visual);
    return rows;
}
} // namespace

// The two lists sit in columns 0 and 2 of the grid. The arrow buttons are between them in column
// 1, and the OK/Anuluj box spans all three columns below.
TwoListChooser::TwoListChooser(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TwoListChooser"));
    setWindowTitle(QStringLiteral("Wybierz zmienne funkcji tworzącej Class'y."));
    setModal(true);
    auto* layout = new QGridLayout(this);
    available_ = new QListWidget(this);
    chosen_ = new QListWidget(this);
    // Extended selection lets several names move with one arrow click.
    for (QListWidget* list : {available_, chosen_})
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    available_->setAccessibleName(QStringLiteral("Zmienne klasy"));
    chosen_->setAccessibleName(QStringLiteral("Zmienne w funkcji tworzącej"));
    layout->addWidget(new QLabel(QStringLiteral("Zmienne klasy.")), 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("Zmienne w funkcji tworzącej.")), 0, 2);
    layout->addWidget(available_, 1, 0);
    layout->addWidget(chosen_, 1, 2);
    auto* arrows = new QVBoxLayout;
    auto* right = new QPushButton(QStringLiteral(">"));
    right->setObjectName(QStringLiteral("ChooseRight"));
    auto* left = new QPushButton(QStringLiteral("<"));
    left->setObjectName(QStringLiteral("ChooseLeft"));
    arrows->addStretch(1);
    arrows->addWidget(right);
    arrows->addWidget(left);
    arrows->addStretch(1);
    layout->addLayout(arrows, 1, 1);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Anuluj"), QDialogButtonBox::RejectRole);
    layout->addWidget(buttons, 2, 0, 1, 3);
    connect(right, &QPushButton::clicked, this, [this] { moveSelected(true); });
    connect(left, &QPushButton::clicked, this, [this] { moveSelected(false); });
    // A double click selects the item first, so moveSelected carries it across.
    connect(available_, &QListWidget::itemDoubleClicked, this, [this] { moveSelected(true); });
    connect(chosen_, &QListWidget::itemDoubleClicked, this, [this] { moveSelected(false); });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// Replaces the contents of both lists; the names keep the order given.
void TwoListChooser::setLists(const QStringList& available, const QStringList& chosen) {
    available_->clear();
    available_->addItems(available);
    chosen_->clear();
    chosen_->addItems(chosen);
}

QStringList TwoListChooser::available() const {
    QStringList names;
    for (int i = 0; i < available_->count(); ++i)
        names << available_->item(i)->text();
    return names;
}

QStringList TwoListChooser::chosen() const {
    QStringList names;
    for (int i = 0; i < chosen_->count(); ++i)
        names << chosen_->item(i)->text();
    return names;
}

// Each selected item is taken out of its list and appended to the end of the other, in the order
// selectedItems returns. The row is looked up again for every item because each takeItem shifts
// the rows below it.
void TwoListChooser::moveSelected(bool toChosen) {
    QListWidget* from = toChosen ? available_ : chosen_;
    QListWidget* to = toChosen ? chosen_ : available_;
    for (QListWidgetItem* item : from->selectedItems())
        to->addItem(from->takeItem(from->row(item)));
}

// pictureDirectory holds the side pictures page1.jpg, page2.jpg and so on, which showPage reads.
ClassWizardDialog::ClassWizardDialog(Prompts& prompts, QString pictureDirectory, QWidget* parent)
    : QDialog(parent), prompts_(prompts), pictureDirectory_(std::move(pictureDirectory)) {
    setObjectName(QStringLiteral("ClassWizardDialog"));
    setWindowTitle(QStringLiteral("Kreator CLASS"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    picture_ = new QLabel(this);
    picture_->setFixedSize(160, 300);
    picture_->setFrameShape(QFrame::StyledPanel);
    top->addWidget(picture_, 0, Qt::AlignTop);
    pages_ = new QStackedWidget(this);
    top->addWidget(pages_, 1);
    layout->addLayout(top, 1);

    // 0
    pages_->addWidget(
        makePage(QStringLiteral("Kreator CLASS"),
                 text(QStringLiteral("Kreator ten pomoże Ci utworzyć Class'ę PHP. Krok po kroku "
                                     "przeprowadzi Ciebie poprzez całą procedurę tworzenia nowej "
                                     "Class'y."))));
    // Pages are added in a fixed order, from the welcome page at 0 to the target page. showPage,
    // wizardNextPage and wizardPreviousPage work with these indices, so inserting or moving a page
    // shifts them.
    pages_->addWidget(generalPage());
    pages_->addWidget(elementsPage());
    // The grid is created here and kept in variables_ because options() and chooseVariables read
    // it after gridPage has placed it.
    variables_ = grid(QStringLiteral("VariableGrid"), QStringLiteral("Wartość"), QStringLiteral("Zmienne"));
    pages_->addWidget(gridPage(
        QStringLiteral("Wartości Class'y - VAR"),
        QStringLiteral("W tym kroku możesz określić jakie wartości będzie posiadała Class'a:"),
        QStringLiteral("Zmienne - wartości"), variables_,
        checkBox(QStringLiteral("Komentarze zmiennych Class'y"), QStringLiteral("VariableComments"), false)));
    pages_->addWidget(constructorPage());
    functions_ = grid(QStringLiteral("FunctionGrid"), QStringLiteral("Wartości"), QStringLiteral("Funkcje"));
    pages_->addWidget(gridPage(
        QStringLiteral("Funkcje"),
        QStringLiteral(
            "W tym kroku możesz określić jakie funkcje i o jakich właściwościach występować będą w "
            "Class'ie."),
        QStringLiteral("Funkcje"), functions_,
        checkBox(QStringLiteral("Komentarze funkcji Class'y"), QStringLiteral("FunctionComments"), false)));
    pages_->addWidget(setterPage());
    pages_->addWidget(targetPage());
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    close_ = new QPushButton(QStringLiteral("&Zamknij"), this);
    back_ = new QPushButton(QStringLiteral("&Wstecz"), this);
    forward_ = new QPushButton(QStringLiteral("Dalej"), this);
    forward_->setObjectName(QStringLiteral("WizardForward"));
    // As the default button, Dalej is pressed by Enter.
    forward_->setDefault(true);
    bottom->addWidget(close_);
    bottom->addWidget(back_);
    bottom->addWidget(forward_);
    layout->addLayout(bottom);
    connect(close_, &QPushButton::clicked, this, &QDialog::reject);
    connect(back_, &QPushButton::clicked, this, &ClassWizardDialog::back);
    connect(forward_, &QPushButton::clicked, this, &ClassWizardDialog::forward);

    chooser_ = new TwoListChooser(this);
    // An accepted chooser replaces the chosen variables. A cancelled one empties them, so
    // cancelling also drops an earlier choice.
    connect(chooser_, &QDialog::finished, this, [this](int result) {
        chosenVariables_ = result == QDialog::Accepted ? chooser_->chosen() : QStringList();
    });
    resize(620, 400);
    // Sets the first page's buttons and picture before the dialog is first shown.
    showPage(0);
}

// The class's name and the optional facts about it.
QWidget* ClassWizardDialog::generalPage() {
    auto* body = new QWidget;
    auto* form = new QGridLayout(body);
    form->addWidget(text(QStringLiteral("W tym kroku możesz określić nazwę klasy, wersję:")), 0, 0, 1, 2);
    form->addWidget(new QLabel(QStringLiteral("Nazwa klasy:")), 1, 0);
    className_ = new QLineEdit(QStringLiteral("nazwaklasy"));
    className_->setObjectName(QStringLiteral("ClassName"));
    className_->setAccessibleName(QStringLiteral("Nazwa klasy"));
    className_->setToolTip(QStringLiteral("Wpisz tu nazwę klasy"));
    form->addWidget(className_, 1, 1);
    version_ = new QLineEdit(QStringLiteral("1.0"));
    author_ = new QLineEdit;
    email_ = new QLineEdit;
    description_ = new QPlainTextEdit;
    description_->setObjectName(QStringLiteral("Description"));
    description_->setMaximumHeight(70);
    baseClass_ = new QLineEdit;
    baseClass_->setObjectName(QStringLiteral("BaseClass"));
    // Each optional fact pairs a check box with its input field; the field stays disabled until
    // its box is ticked.
    struct Optional {
        const char* caption;
        const char* name;
        QWidget* input;
    } optional[] = {{"Wersja:", "WithVersion", version_},
                    {"Autor:", "WithAuthor", author_},
                    {"E-mail:", "WithEmail", email_},
                    {"Opis:", "WithDescription", description_},
                    {"Klasa bazowa", "WithBaseClass", baseClass_}};
    // Rows 0 and 1 hold the intro and the class name, so the optional facts take rows 2 to 6 and
    // row 7 takes the spare height.
    int row = 2;
    for (const Optional& o : optional) {
        // The box's object name, such as WithVersion, is what options() reads its state by.
        QCheckBox* box = checkBox(QString::fromUtf8(o.caption), QString::fromLatin1(o.name), false);
        o.input->setEnabled(false);
        // The field's text is read by options() whether the field is enabled or not; the matching
        // With... flag says whether to use it.
        connect(box, &QCheckBox::toggled, o.input, &QWidget::setEnabled);
        form->addWidget(box, row, 0, Qt::AlignTop);
        form->addWidget(o.input, row, 1);
        // The check box in front of the field is its caption.
        o.input->setAccessibleName(QString::fromUtf8(o.caption).remove(QLatin1Char(':')));
        if (o.input == baseClass_) box->setToolTip(QStringLiteral("W PHP - extends."));
        ++row;
    }
    form->setRowStretch(row, 1);
    return makePage(QStringLiteral("Informacje ogólne Class'y"), body);
}

// Which elements the class gets.
QWidget* ClassWizardDialog::elementsPage() {
    auto* body = new QWidget;
    auto* box = new QVBoxLayout(body);
    box->addWidget(text(QStringLiteral("W tym kroku, możesz wybrać jakie elementy będą wchodzić w skład nowo "
                                       "tworzonej klasy:")));
    box->addWidget(text(QStringLiteral("Wybór należy do Ciebie:")));
    // options() reads the Variables, Functions, Constructor and Setter names, and Variables also
    // gates chooseVariables. The first three start ticked.
    box->addWidget(checkBox(QStringLiteral("Zmienne (VAR)"), QStringLiteral("Variables"), true));
    box->addWidget(checkBox(QStringLiteral("Funkcje"), QStringLiteral("Functions"), true));
    box->addWidget(checkBox(QStringLiteral("Funkcja tworząca - tzw. kreator klasy."),
                            QStringLiteral("Constructor"), true));
    box->addWidget(
        checkBox(QStringLiteral("Funkcja ustawiająca wartości."), QStringLiteral("Setter"), false));
    box->addStretch(1);
    return makePage(QStringLiteral("Elementy Class'y."), body);
}

// A page of a grid (the variables, the functions) with its row buttons and its comments box.
QWidget* ClassWizardDialog::gridPage(const QString& heading, const QString& intro, const QString& group,
                                     QTableWidget* table, QCheckBox* comments) {
    auto* body = new QWidget;
    auto* box = new QVBoxLayout(body);
    box->addWidget(text(intro));
    box->addWidget(text(QStringLiteral("Uwaga: Nie zapomnij o znaku\"$\" przy zmiennych!")));
    auto* frame = new QGroupBox(group);
    auto* inner = new QVBoxLayout(frame);
    inner->addWidget(table);
    auto* buttons = new QHBoxLayout;
    // Each row button carries a plain function pointer to one of the static grid helpers, copied
    // into its click handler.
    struct Button {
        const char *caption, *hint;
        void (*run)(QTableWidget*);
    } rowButtons[] = {{"Dodaj rząd", "Dodaje rząd do tabeli.", &ClassWizardDialog::addGridRow},
                      {"Usuń rząd", "Usuwa rząd z tabeli", &ClassWizardDialog::removeGridRow},
                      {"Wyczyść rzędy", "Czyści zawartość tabeli.", &ClassWizardDialog::clearGridRows}};
    for (const Button& b : rowButtons) {
        auto* button = new QPushButton(QString::fromUtf8(b.caption));
        // The object name joins the table's name and the caption, such as VariableGridDodaj rząd,
        // so the buttons of the two grid pages differ.
        button->setObjectName(table->objectName() + QString::fromUtf8(b.caption));
        setHint(button, QString::fromUtf8(b.caption) + QLatin1Char('|') + QString::fromUtf8(b.hint));
        auto run = b.run;
        // With the table as the connection's context, the connection ends when the table is
        // destroyed.
        connect(button, &QPushButton::clicked, table, [table, run] { run(table); });
        buttons->addWidget(button);
    }
    inner->addLayout(buttons);
    box->addWidget(frame, 1);
    box->addWidget(comments);
    // Ticking the comments box adds the third column; unticking it removes the column and anything
    // typed in it.
    connect(comments, &QCheckBox::toggled, table, [table](bool on) { setCommentColumn(table, on); });
    return makePage(heading, body);
}

// The variables the constructor sets.
QWidget* ClassWizardDialog::constructorPage() {
    auto* body = new QWidget;
    auto* box = new QVBoxLayout(body);
    box->addWidget(
        text(QStringLiteral("W tym kroku możesz zbudować funkcję tworzącą. Funkcja tworząca Class'y "
                            "w PHP wywoływana jest przy inicjowaniu Class'y.")));
    box->addWidget(
        text(QStringLiteral("Wybierz zmienne Class'y, które będą ustalane przy inicjowaniu  Class'y.")));
    auto* choose = new QPushButton(QStringLiteral("Wybierz zmienne"));
    choose->setObjectName(QStringLiteral("ChooseVariables"));
    // The chooser opens without blocking; its result reaches chosenVariables_ through the finished
    // handler set up in the constructor.
    connect(choose, &QPushButton::clicked, this, &ClassWizardDialog::chooseVariables);
    box->addWidget(choose, 0, Qt::AlignLeft);
    box->addStretch(1);
    return makePage(QStringLiteral("Funkcja tworząca Class'y."), body);
}

// The setter functions.
QWidget* ClassWizardDialog::setterPage() {
    auto* body = new QWidget;
    auto* box = new QVBoxLayout(body);
    box->addWidget(text(QStringLiteral("W tym kroku możesz określić ")));
    box->addWidget(
        text(QStringLiteral("Wybierz zmienne Class'y, które będą ustalane przy inicjowaniu  Class'y.")));
    // Both buttons open the same chooser, so they edit the same chosenVariables_ list as the
    // constructor page.
    for (int i = 0; i < 2; ++i) {
        auto* choose = new QPushButton(QStringLiteral("Wybierz zmienne"));
        connect(choose, &QPushButton::clicked, this, &ClassWizardDialog::chooseVariables);
        box->addWidget(choose, 0, Qt::AlignLeft);
    }
    box->addStretch(1);
    return makePage(QStringLiteral("Funkcje ustawiające  Class'y"), body);
}

// Where the class goes and its comments.
QWidget* ClassWizardDialog::targetPage() {
    auto* body = new QWidget;
    auto* box = new QVBoxLayout(body);
    box->addWidget(
        text(QStringLiteral("W tym kroku możesz określić, czy w nowa Class'a ma zostać utworzona w "
                            "nowym dokumencie, czy może ma zostać wstawiona do aktualnego "
                            "dokumentu. \n\nMoże w tym kroku także skonfigurować komentarze.")));
    auto* target = new QGroupBox(QStringLiteral("Utwórz jako:"));
    auto* targetLayout = new QVBoxLayout(target);
    // Both radio buttons end up with the group box as parent, so Qt keeps them exclusive and
    // options() reads only intoNew_.
    intoNew_ = new QRadioButton(QStringLiteral("w nowym dokumencie"));
    intoNew_->setChecked(true);
    intoCurrent_ = new QRadioButton(QStringLiteral("wstaw do aktualnego dokumentu"));
    targetLayout->addWidget(intoNew_);
    targetLayout->addWidget(intoCurrent_);
    box->addWidget(target);
    auto* comments = new QGroupBox(QStringLiteral("Komentarze:"));
    auto* commentsLayout = new QVBoxLayout(comments);
    commentsLayout->addWidget(
        checkBox(QStringLiteral("Elementy Class'y."), QStringLiteral("ElementComments"), false));
    commentsLayout->addWidget(
        checkBox(QStringLiteral("Oddzielające funkcje."), QStringLiteral("SeparatorLines"), false));
    box->addWidget(comments);
    box->addStretch(1);
    return makePage(QStringLiteral("Dodatkowe ustawienia Class'y"), body);
}

// Each page is a bold title, 1.3 times the default font size, above a body that takes the
// remaining height.
QWidget* ClassWizardDialog::makePage(const QString& heading, QWidget* body) {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* title = new QLabel(heading);
    QFont font = title->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.3);
    title->setFont(font);
    layout->addWidget(title);
    layout->addWidget(body, 1);
    return page;
}

// Searches all descendants by object name and returns the first match, or null when none matches.
// The names passed to checkBox must therefore match the ones looked up here.
QCheckBox* ClassWizardDialog::box(const QString& objectName) const {
    return findChild<QCheckBox*>(objectName);
}

// Returns to the first page but keeps whatever was typed before; open() shows the dialog
// window-modal and returns at once.
void ClassWizardDialog::start() {
    showPage(0);
    open();
}

int ClassWizardDialog::page() const {
    return pages_->currentIndex();
}

// Back is hidden only on page 0, and Dalej becomes Zakończ on the last page, kWizardPageCount - 1.
void ClassWizardDialog::showPage(int page) {
    pages_->setCurrentIndex(page);
    back_->setVisible(page != 0);
    forward_->setText(page == kWizardPageCount - 1 ? QStringLiteral("Zakończ") : QStringLiteral("Dalej"));
    std::string bytes;
    QString error;
    // Pictures are numbered from 1: page 0 shows page1.jpg and page 7 shows page8.jpg.
    const QString path = pictureDirectory_ + QStringLiteral("/page%1.jpg").arg(page + 1);
    DecodedPicture decoded;
    if (readFileBytes(path, &bytes, &error)) decoded = decodeJpeg(bytes);
    if (decoded.ok()) {
        // The image wraps decoded.rgb without copying, three bytes per pixel, so a picture 160
        // pixels wide has rows of 480 bytes. copy() gives the image its own pixels before decoded
        // goes out of scope.
        const QImage image(decoded.rgb.data(), decoded.width, decoded.height, decoded.width * 3,
                           QImage::Format_RGB888);
        picture_->setPixmap(QPixmap::fromImage(image.copy()));
    } else {
        picture_->clear(); // the wizard works without its pictures
    }
}

void ClassWizardDialog::forward() {
    // The next index comes from wizardNextPage with the current options; any result at or past
    // kWizardPageCount finishes the wizard instead of showing a page.
    const int next = wizardNextPage(page(), options());
    if (next >= kWizardPageCount)
        finish();
    else
        showPage(next);
}

void ClassWizardDialog::back() {
    showPage(wizardPreviousPage(page(), options()));
}

ClassWizardOptions ClassWizardDialog::options() const {
    ClassWizardOptions o;
    // Every text is converted to Windows-1250 bytes for classWizardLines. Each With... flag is
    // read next to its text, and the text is taken even when the flag is off.
    o.className = toWin1250(className_->text());
    o.withVersion = box(QStringLiteral("WithVersion"))->isChecked();
    o.version = toWin1250(version_->text());
    o.withAuthor = box(QStringLiteral("WithAuthor"))->isChecked();
    o.author = toWin1250(author_->text());
    o.withEmail = box(QStringLiteral("WithEmail"))->isChecked();
    o.email = toWin1250(email_->text());
    o.withDescription = box(QStringLiteral("WithDescription"))->isChecked();
    o.descriptionLines.clear();
    const QString description = description_->toPlainText();
    // An empty description gives no lines, whereas split would give one empty line. The text a,
    // newline, b gives two lines, a and b.
    if (!description.isEmpty())
        for (const QString& line : description.split(QLatin1Char('\n')))
            o.descriptionLines.push_back(toWin1250(line));
    o.withBaseClass = box(QStringLiteral("WithBaseClass"))->isChecked();
    o.baseClass = toWin1250(baseClass_->text());
    o.variables = box(QStringLiteral("Variables"))->isChecked();
    o.functions = box(QStringLiteral("Functions"))->isChecked();
    o.constructor = box(QStringLiteral("Constructor"))->isChecked();
    o.setter = box(QStringLiteral("Setter"))->isChecked();
    o.variableComments = box(QStringLiteral("VariableComments"))->isChecked();
    o.functionComments = box(QStringLiteral("FunctionComments"))->isChecked();
    o.variableRows.clear();
    // Rows are taken in the order shown, three cells each. The third cell is empty while the
    // comment column is hidden, and empty rows are kept.
    for (int row : shownRows(variables_))
        o.variableRows.push_back({toWin1250(cell(variables_, row, 0)), toWin1250(cell(variables_, row, 1)),
                                  toWin1250(cell(variables_, row, 2))});
    o.functionRows.clear();
    for (int row : shownRows(functions_))
        o.functionRows.push_back({toWin1250(cell(functions_, row, 0)), toWin1250(cell(functions_, row, 1)),
                                  toWin1250(cell(functions_, row, 2))});
    o.intoNewDocument = intoNew_->isChecked();
    o.elementComments = box(QStringLiteral("ElementComments"))->isChecked();
    o.separatorLines = box(QStringLiteral("SeparatorLines"))->isChecked();
    return o;
}

void ClassWizardDialog::finish() {
    // Options are read before accept() hides the dialog. The lines go either all at once to
    // intoNewDocument or one at a time to insertLine, and nothing happens when the chosen callback
    // is unset.
    const ClassWizardOptions o = options();
    const std::vector<std::string> lines = classWizardLines(o);
    accept();
    if (o.intoNewDocument) {
        if (intoNewDocument) intoNewDocument(lines);
    } else if (insertLine) {
        for (const std::string& line : lines)
            insertLine(line);
    }
}

// Appends an empty row at the end; once the grid is full, the click does nothing.
void ClassWizardDialog::addGridRow(QTableWidget* grid) {
    // The title row counts: at most kWizardGridMaxRows data rows.
    if (grid->rowCount() + 1 <= kWizardGridMaxRows) grid->insertRow(grid->rowCount());
}

void ClassWizardDialog::removeGridRow(QTableWidget* grid) {
    // Removes the row shown last, whatever its logical number, and never the only row. If logical
    // row 0 was dragged to the bottom of three rows, row 0 is the one removed.
    if (grid->rowCount() >= 2) grid->removeRow(grid->verticalHeader()->logicalIndex(grid->rowCount() - 1));
}

void ClassWizardDialog::clearGridRows(QTableWidget* grid) {
    // Dropping every row discards all cells; one empty row is then put back, as in a new grid.
    grid->setRowCount(0);
    grid->setRowCount(1);
}

void ClassWizardDialog::setCommentColumn(QTableWidget* grid, bool shown) {
    // Shrinking to two columns deletes the comment cells, so ticking the box again brings back an
    // empty column with a new header.
    grid->setColumnCount(shown ? 3 : 2);
    if (shown) grid->setHorizontalHeaderItem(2, new QTableWidgetItem(QStringLiteral("Komentarz")));
}

void ClassWizardDialog::chooseVariables() {
    // When the elements page has variables unticked there is nothing to choose from, so the user
    // is told and the chooser stays closed.
    if (!box(QStringLiteral("Variables"))->isChecked()) {
        prompts_.message(QStringLiteral("Tworzona przez Ciebie klasa, nie ma zmiennych!"));
        return;
    }
    QStringList available;
    // The names offered are the grid's variable names in shown order, minus those already chosen.
    // A chosen name stays chosen even after its row has been removed or renamed.
    for (int row : shownRows(variables_)) {
        const QString name = cell(variables_, row, 0);
        if (!chosenVariables_.contains(name)) available << name;
    }
    chooser_->setLists(available, chosenVariables_);
    chooser_->open();
}

} // namespace wertan
