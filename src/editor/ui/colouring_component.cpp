/*
 * Keeps one language's colour scheme and writes it as Scintilla styles into every attached editor;
 * editors are held by QPointer, so deleted ones drop out. Lexer tokens are matched to scheme
 * attributes by name when the component is built. Style n of its own maps to attribute n − 1.
 * Components for embedded languages (HTML, JavaScript or CSS inside PHP or HTML) write their
 * attributes into the same editors from fixed style bases. A change to an attribute or to the
 * scheme restyles the attached editors and emits attributesChanged, which makes components that
 * embed this one refresh their editors too.
 */
#include "editor/ui/colouring_component.h"

#include "editor/ui/code_editor.h"
#include "editor/ui/colours.h"

namespace wertan {

ColouringComponent::ColouringComponent(SchemeLanguage language, QObject* parent)
    : QObject(parent), scheme_(startingScheme(language)) {
    // Lexer attributes find their scheme attribute by name; the names never change afterwards.
    for (int a = 0; a < lexers::kAttributeCount; ++a) {
        const std::string_view name = lexers::attributeName(lexers::Attribute(a));
        tokenAttributes_[std::size_t(a)] = std::int8_t(scheme_.indexOf(name));
    }
    const bool sql = language == SchemeLanguage::Sql;
    // SQL draws line ends with the Symbol attribute's style; every other language uses Space.
    lineEndStyle_ = styleOfToken(sql ? lexers::Attribute::Symbol : lexers::Attribute::Space);
}

ColouringComponent::~ColouringComponent() {
    // Editors outliving the component fall back to plain text.
    const auto editors = editors_;
    for (const auto& editor : editors)
        if (editor) editor->setColouring(nullptr);
}

// Only the colours and the style flags are copied; the name stays, so lookups by name do not
// change. An index out of range is ignored.
void ColouringComponent::setAttribute(int index, const HighlighterAttribute& attribute) {
    if (index < 0 || index >= attributeCount()) return;
    auto& target = scheme_.attributes[std::size_t(index)];
    target.background = attribute.background;
    target.foreground = attribute.foreground;
    target.style = attribute.style;
    restyleAll();
}

void ColouringComponent::setScheme(const ColourScheme& scheme) {
    // Attributes are matched by name. Names this scheme lacks are ignored, and attributes the new
    // scheme lacks keep their old values.
    for (const auto& attribute : scheme.attributes) {
        const int index = scheme_.indexOf(attribute.name);
        if (index < 0) continue;
        auto& target = scheme_.attributes[std::size_t(index)];
        target.background = attribute.background;
        target.foreground = attribute.foreground;
        target.style = attribute.style;
    }
    restyleAll();
}

int ColouringComponent::attributeOfStyle(int style) const {
    // Example: style 1 gives attribute 0; style 0 and styles past the own attributes give -1.
    const int index = style - 1;
    return index >= 0 && index < attributeCount() ? index : -1;
}

int ColouringComponent::spaceAttribute() const {
    return scheme_.indexOf("Space");
}

bool ColouringComponent::hasStrikeOut() const {
    for (const auto& attribute : scheme_.attributes)
        if (attribute.style & StyleStrikeOut) return true;
    // Embedded components are checked too, because their styles are written into the same editors.
    for (const lexers::Language language : embeddedLanguages())
        if (const ColouringComponent* component = embedded(language); component && component->hasStrikeOut())
            return true;
    return false;
}

std::span<const lexers::Language> ColouringComponent::embeddedLanguages() const {
    using L = lexers::Language;
    static constexpr L inPhp[] = {L::Html, L::JavaScript, L::Css};
    static constexpr L inHtml[] = {L::JavaScript, L::Css};
    switch (scheme_.language) {
    case SchemeLanguage::Php:
        return inPhp;
    case SchemeLanguage::Html:
        return inHtml;
    default:
        return {};
    }
}

void ColouringComponent::setEmbeddedComponents(
    const std::array<const ColouringComponent*, lexers::kLanguageCount>& components) {
    // Old connections are dropped first, so repeated calls do not stack them. A null entry or this
    // component itself is skipped, so a component never embeds itself.
    for (const auto& connection : std::as_const(embeddedConnections_))
        disconnect(connection);
    embeddedConnections_.clear();
    embedded_ = {};
    for (const lexers::Language language : embeddedLanguages()) {
        const ColouringComponent* component = components[std::size_t(language)];
        if (!component || component == this) continue;
        embedded_[std::size_t(language)] = component;
        embeddedConnections_ << connect(component, &ColouringComponent::attributesChanged, this,
                                        &ColouringComponent::refreshEditors);
    }
    refreshEditors();
}

const ColouringComponent* ColouringComponent::embedded(lexers::Language language) const {
    return embedded_[std::size_t(language)];
}

int ColouringComponent::embeddedStyleBase(lexers::Language language) {
    // Example: JavaScript attribute 3 is style 56 + 3 + 1 = 60. An unknown language gives base 0.
    switch (language) {
    case lexers::Language::Html:
        return 40;
    case lexers::Language::JavaScript:
        return 56;
    case lexers::Language::Css:
        return 72;
    case lexers::Language::Php:
        return 88;
    case lexers::Language::Sql:
        return 104;
    }
    return 0;
}

int ColouringComponent::styleOfToken(lexers::Language language, lexers::Attribute attribute) const {
    // Tokens of the lexer's own language, or of a language with no embedded component, take this
    // component's own styles.
    if (language != lexerLanguage()) {
        if (const ColouringComponent* component = embedded(language)) {
            const int index = component->attributeOfToken(attribute);
            return index < 0 ? 0 : embeddedStyleBase(language) + index + 1;
        }
    }
    return styleOfToken(attribute);
}

const HighlighterAttribute* ColouringComponent::attributeOfAnyStyle(int style) const {
    // The own range is tried first, then each embedded base in turn; a style matching none gives
    // nullptr.
    if (const int own = attributeOfStyle(style); own >= 0) return &attribute(own);
    for (const lexers::Language language : embeddedLanguages()) {
        const ColouringComponent* component = embedded(language);
        const int index = style - embeddedStyleBase(language) - 1;
        if (component && index >= 0 && index < component->attributeCount())
            return &component->attribute(index);
    }
    return nullptr;
}

std::optional<lexers::Language> ColouringComponent::lexerLanguage() const {
    switch (scheme_.language) {
    case SchemeLanguage::Php:
        return lexers::Language::Php;
    case SchemeLanguage::Html:
        return lexers::Language::Html;
    case SchemeLanguage::Sql:
        return lexers::Language::Sql;
    case SchemeLanguage::JavaScript:
        return lexers::Language::JavaScript;
    case SchemeLanguage::Css:
        return lexers::Language::Css;
    // VBScript has no lexer language, so it gives nullopt.
    case SchemeLanguage::VbScript:
        break;
    }
    return std::nullopt;
}

QList<CodeEditor*> ColouringComponent::editors() const {
    QList<CodeEditor*> list;
    for (const auto& editor : editors_)
        if (editor) list << editor.data();
    return list;
}

void ColouringComponent::applyStyles(CodeEditor* editor) const {
    // Own attributes are written at base 0 and embedded ones at their bases, the same numbers
    // attributeOfAnyStyle reads back.
    writeStyles(editor, 0);
    for (const lexers::Language language : embeddedLanguages())
        if (const ColouringComponent* component = embedded(language))
            component->writeStyles(editor, embeddedStyleBase(language));
}

void ColouringComponent::writeStyles(CodeEditor* editor, int base) const {
    const QColor paper = editor->paperColour();
    const QColor ink = editor->inkColour();
    for (int i = 0; i < attributeCount(); ++i) {
        const auto& a = attribute(i);
        // The editor's ink and paper are passed to colourFromNumber as fallbacks. Bold, italic and
        // underline are written here, but strike-out is not.
        const unsigned long style = static_cast<unsigned long>(base + styleOfAttribute(i));
        editor->SendScintilla(QsciScintillaBase::SCI_STYLESETFORE, style,
                              colourFromNumber(a.foreground, ink));
        editor->SendScintilla(QsciScintillaBase::SCI_STYLESETBACK, style,
                              colourFromNumber(a.background, paper));
        editor->SendScintilla(QsciScintillaBase::SCI_STYLESETBOLD, style, long((a.style & StyleBold) != 0));
        editor->SendScintilla(QsciScintillaBase::SCI_STYLESETITALIC, style,
                              long((a.style & StyleItalic) != 0));
        editor->SendScintilla(QsciScintillaBase::SCI_STYLESETUNDERLINE, style,
                              long((a.style & StyleUnderline) != 0));
    }
}

void ColouringComponent::attach(CodeEditor* editor) {
    // An editor already listed is ignored. Null pointers left by deleted editors are pruned before
    // the new one is appended, and editorAttached is emitted only for a new editor.
    for (const auto& e : editors_)
        if (e == editor) return;
    editors_.removeAll(QPointer<CodeEditor>());
    editors_ << QPointer<CodeEditor>(editor);
    emit editorAttached(editor);
}

void ColouringComponent::detach(CodeEditor* editor) {
    // editorDetached is emitted only when the editor was listed.
    if (editors_.removeAll(QPointer<CodeEditor>(editor)) > 0) emit editorDetached(editor);
}

void ColouringComponent::restyleAll() {
    // This component's own editors are restyled first; then the signal reaches components that
    // embed this one.
    refreshEditors();
    emit attributesChanged();
}

void ColouringComponent::refreshEditors() {
    for (const auto& editor : editors_)
        if (editor) editor->refreshStyles();
}

} // namespace wertan
