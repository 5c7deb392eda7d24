/*
 * Keeps a line edit's text under an edit mask by holding the field as a list of positions, each
 * fixed or typed, and building the shown text from them. readMask turns the mask into positions.
 * Every edit changes position values and then calls render, which rebuilds the shown text and
 * places the cursor; keys, pastes, cuts and menu entries all work this way. text() and setText()
 * read and write the positions rather than the shown characters, so the blank character never
 * reaches the program, and under ';0' neither do the fixed characters. Without a mask the position
 * list is empty and each override hands over to QLineEdit.
 */
#include "maskedit.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>

TMaskEdit::TMaskEdit(QWidget* parent) : QLineEdit(parent)
{
    // Whatever reaches the line edit past the mask (an input method, a drop) is taken back:
    // the field shows only what its positions hold.
    connect(this, &QLineEdit::textChanged, this, [this] {
        // rendering_ is set only while render itself writes the text, so the change render makes
        // does not start a second render.
        if (masked() && !rendering_)
            render(cursorPosition());
    });
}

void TMaskEdit::setEditMask(const QString& mask)
{
    // The typed positions' characters, in order, carry over to the new mask.
    const QString plain = masked() ? typedCharacters() : QLineEdit::text();
    readMask(mask);
    // Drops go to the line edit only while it has no mask.
    setAcceptDrops(!masked());
    if (!masked()) {
        // An empty mask leaves no positions, so the field becomes a plain line edit holding the
        // typed characters.
        QLineEdit::setText(plain);
        return;
    }
    spreadOverTypedPositions(plain);
    // The cursor starts at the first character; render also writes the blanks and fixed
    // characters.
    render(0);
}

QString TMaskEdit::typedCharacters() const
{
    QString plain;
    for (const Position& p : positions_) {
        if (p.kind != Kind::Fixed)
            plain += p.value.isNull() ? QChar(u' ') : p.value;
    }
    // Only trailing spaces are chopped: "99/99" holding 1, 2, unfilled and 5 gives "12 5", but 1
    // and 2 with two unfilled positions give "12".
    while (!plain.isEmpty() && plain.back() == u' ')
        plain.chop(1);
    return plain;
}

void TMaskEdit::readMask(const QString& mask)
{
    // Every setting is reset first, so a mask without a ';' tail keeps the fixed characters and
    // shows '_' for a blank, whatever the previous mask said.
    maskText_ = mask;
    positions_.clear();
    keepFixed_ = true;
    leadingBlanks_ = false;
    blank_ = u'_';

    QString body = mask;
    // "99/99;0;*" gives the body "99/99", no fixed characters in text() and '*' as the blank; a
    // second part of anything but "0" keeps the fixed characters.
    const QStringList parts = mask.split(u';');
    if (parts.size() >= 2) {
        body = parts[0];
        keepFixed_ = parts[1] != u"0";
        if (parts.size() >= 3 && !parts[2].isEmpty())
            blank_ = parts[2][0];
    }

    // The current case applies to every position that follows, until the next '>', '<' or "<>".
    Case letterCase = Case::AsTyped;
    for (qsizetype i = 0; i < body.size(); ++i) {
        const QChar c = body[i];
        Position p;
        p.letterCase = letterCase;
        switch (c.unicode()) {
        case u'\\':
            // A backslash at the very end has nothing to escape and adds no position.
            if (++i >= body.size())
                continue;
            p.fixed = body[i];
            break;
        case u'>':
        case u'<':
            // "<>" (either way round) ends a case change.
            if (i + 1 < body.size() && (body[i + 1] == u'<' || body[i + 1] == u'>') && body[i + 1] != c) {
                ++i;
                letterCase = Case::AsTyped;
            } else {
                // A lone or repeated sign sets its case: ">>" stays upper, while "><" and "<>"
                // both reset.
                letterCase = c == u'>' ? Case::Upper : Case::Lower;
            }
            // Case signs and '!' take no position of their own.
            continue;
        case u'!': leadingBlanks_ = true; continue;
        // clang-format off
        case u'9': p.kind = Kind::Digit; break;
        case u'0': p.kind = Kind::Digit; p.required = true; break;
        case u'#': p.kind = Kind::DigitOrSign; break;
        case u'l': p.kind = Kind::Letter; break;
        case u'L': p.kind = Kind::Letter; p.required = true; break;
        case u'a': p.kind = Kind::LetterOrDigit; break;
        case u'A': p.kind = Kind::LetterOrDigit; p.required = true; break;
        case u'c': p.kind = Kind::Any; break;
        case u'C': p.kind = Kind::Any; p.required = true; break;
        // clang-format on
        default: p.fixed = c; break; // "/" and ":" are fixed separators too
        }
        // Only escapes, mask letters and other characters reach here, each as one position, so the
        // shown text has one character per position.
        positions_.push_back(p);
    }
}

// With "!" a short text sits at the end.
void TMaskEdit::spreadOverTypedPositions(const QString& plain)
{
    QVector<int> typed;
    for (int i = 0; i < positions_.size(); ++i) {
        if (positions_[i].kind != Kind::Fixed)
            typed.push_back(i);
    }
    // With '!' the text is aligned to the end: 5 typed positions and "12" give skip 3, so the last
    // two positions are filled. A text as long as the typed positions or longer skips none, and
    // any surplus is dropped.
    const qsizetype skip = leadingBlanks_ ? std::max<qsizetype>(0, typed.size() - plain.size()) : 0;
    for (qsizetype s = 0; s < typed.size(); ++s) {
        const qsizetype from = s - skip;
        // A space leaves its position unfilled, matching typedCharacters, which reads unfilled
        // positions as spaces.
        if (from < 0 || from >= plain.size() || plain[from] == u' ')
            continue;
        Position& p = positions_[typed[s]];
        p.value = cased(p, plain[from]);
    }
}

QString TMaskEdit::text() const
{
    if (!masked())
        return QLineEdit::text();
    // One character per typed position, with an unfilled one read as a space, and each fixed
    // character in its place when keepFixed_ is set. "99/99" holding 1, 2, unfilled and 5 gives
    // "12/ 5", or "12 5" under ';0'.
    QString out;
    for (const Position& p : positions_) {
        if (p.kind == Kind::Fixed) {
            if (keepFixed_)
                out += p.fixed;
        } else {
            out += p.value.isNull() ? QChar(u' ') : p.value;
        }
    }
    return out;
}

void TMaskEdit::setText(const QString& text)
{
    if (!masked()) {
        QLineEdit::setText(text);
        return;
    }
    // Position by position, as text() gives it; fixed characters stay what the mask says.
    qsizetype at = 0;
    for (Position& p : positions_) {
        if (p.kind == Kind::Fixed) {
            if (keepFixed_)
                ++at;
            continue;
        }
        // A text shorter than the positions leaves the rest unfilled.
        const QChar c = at < text.size() ? text[at] : QChar(u' ');
        ++at;
        p.value = c == u' ' ? QChar() : cased(p, c);
    }
    render(0);
}

bool TMaskEdit::accepts(const Position& p, QChar c)
{
    switch (p.kind) {
    case Kind::Fixed: return false;
    // Only ASCII digits count here; the letter and any-character kinds use Qt's Unicode classes.
    case Kind::Digit: return c >= u'0' && c <= u'9';
    case Kind::DigitOrSign: return (c >= u'0' && c <= u'9') || c == u'+' || c == u'-';
    case Kind::Letter: return c.isLetter();
    case Kind::LetterOrDigit: return c.isLetterOrNumber();
    case Kind::Any: return c.isPrint();
    }
    return false;
}

QChar TMaskEdit::cased(const Position& p, QChar c)
{
    switch (p.letterCase) {
    case Case::Upper: return c.toUpper();
    case Case::Lower: return c.toLower();
    case Case::AsTyped: break;
    }
    return c;
}

int TMaskEdit::slotAtOrAfter(int index) const
{
    // A negative index starts at 0; the result is -1 when no typed position lies at or after the
    // index.
    for (int i = std::max(index, 0); i < positions_.size(); ++i) {
        if (positions_[i].kind != Kind::Fixed)
            return i;
    }
    return -1;
}

int TMaskEdit::slotBefore(int index) const
{
    // The search runs backwards from just before the index, clamped to the end, so an index past
    // the end finds the last typed position.
    for (int i = std::min<int>(index, static_cast<int>(positions_.size())) - 1; i >= 0; --i) {
        if (positions_[i].kind != Kind::Fixed)
            return i;
    }
    return -1;
}

void TMaskEdit::clearSlots(int from, int to)
{
    // The range is half open and stops at the last position; fixed positions in it lose nothing
    // shown, since render never reads their value.
    for (int i = from; i < to && i < positions_.size(); ++i)
        positions_[i].value = QChar();
}

void TMaskEdit::render(int cursor)
{
    QString shown;
    for (const Position& p : positions_)
        shown += p.kind == Kind::Fixed ? p.fixed : (p.value.isNull() ? blank_ : p.value);
    rendering_ = true;
    QLineEdit::setText(shown);
    rendering_ = false;
    // The cursor is set after the write, since QLineEdit::setText leaves it at the end.
    setCursorPosition(cursor);
}

int TMaskEdit::typingSlot() const
{
    const int at = slotAtOrAfter(cursorPosition());
    if (at >= 0)
        return at;
    // Here the cursor is past every typed position, so typing goes on after the last filled one.
    // With "99/99" holding 1 and 2 and the cursor at the end, last is 1 and the character goes to
    // index 3; with all positions filled, last is 4 and the result is -1.
    int last = -1;
    for (int i = 0; i < positions_.size(); ++i) {
        if (positions_[i].kind != Kind::Fixed && !positions_[i].value.isNull())
            last = i;
    }
    return slotAtOrAfter(last + 1);
}

void TMaskEdit::clearSelection()
{
    if (!hasSelectedText())
        return;
    const int start = selectionStart();
    // The shown text has one character per position, so the selection's start and length map
    // straight to positions.
    clearSlots(start, start + static_cast<int>(selectedText().size()));
    // The cursor goes to the selection's start, where typing resumes.
    render(start);
}

bool TMaskEdit::typeCharacter(QChar c)
{
    const int at = typingSlot();
    // Returns false, with nothing changed, when there is no position to type into or the position
    // refuses the character.
    if (at < 0 || !accepts(positions_[at], c))
        return false;
    positions_[at].value = cased(positions_[at], c);
    const int next = slotAtOrAfter(at + 1);
    // The cursor skips any fixed characters to the next typed position; after the last one it
    // rests just past the position typed.
    render(next < 0 ? at + 1 : next);
    return true;
}

void TMaskEdit::refuse() { QApplication::beep(); }

bool TMaskEdit::holdsTheLayout(const QString& text) const
{
    // A field's own text (copied from this or a like field): longer than the fixed characters
    // it starts with, and each fixed character it reaches in its place.
    if (text.size() > positions_.size())
        return false;
    // lead counts the fixed characters the mask starts with, so a mask that starts with a typed
    // position never takes a text by layout.
    qsizetype lead = 0;
    while (lead < positions_.size() && positions_[lead].kind == Kind::Fixed)
        ++lead;
    // Under "\(999\)" lead is 1: "(" alone is refused here and "12" by the check below, while
    // "(12" passes.
    if (lead == 0 || text.size() <= lead)
        return false;
    // Only fixed positions within the text's length are checked; typed ones may hold anything.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (positions_[i].kind == Kind::Fixed && text[i] != positions_[i].fixed)
            return false;
    }
    return true;
}

void TMaskEdit::insertThroughMask(const QString& text)
{
    if (text.isEmpty())
        return;
    bool refused = false;
    // The layout branch needs keepFixed_, since only then does a field's text carry the fixed
    // characters at their positions.
    if (keepFixed_ && holdsTheLayout(text)) {
        for (qsizetype i = 0; i < text.size(); ++i) {
            Position& p = positions_[i];
            if (p.kind == Kind::Fixed)
                continue;
            const QChar c = text[i];
            // A blank of the shown text counts as unfilled, so a field's shown text pasted into a
            // like field keeps its gaps.
            if (c == u' ' || c == blank_)
                p.value = QChar();
            else if (accepts(p, c))
                p.value = cased(p, c);
            else
                refused = true;
        }
        // The cursor goes to the first typed position past the pasted text, or just past the text
        // when none follows.
        const int next = slotAtOrAfter(static_cast<int>(text.size()));
        render(next < 0 ? static_cast<int>(text.size()) : next);
    } else {
        clearSelection();
        // typeCharacter is called before refused is read, so every character is tried and refused
        // ones beep once at the end.
        for (QChar c : text)
            refused = !typeCharacter(c) || refused;
    }
    if (refused)
        refuse();
}

void TMaskEdit::keyPressEvent(QKeyEvent* event)
{
    // The handler gets the first character of the key's text; a null left in it ends the key here,
    // before the read-only and mask checks.
    if (onKeyPress && !event->text().isEmpty()) {
        QChar key = event->text()[0];
        onKeyPress(key);
        if (key.isNull()) {
            event->accept();
            return;
        }
    }
    // A read-only or unmasked field handles the key as a line edit does.
    if (!masked() || isReadOnly()) {
        QLineEdit::keyPressEvent(event);
        return;
    }

    const int cursor = cursorPosition();
    // Deleting never shifts later characters: it empties one position or the selected ones, and
    // the layout stays.
    if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete) {
        if (hasSelectedText()) {
            clearSelection();
        } else if (event->key() == Qt::Key_Backspace) {
            const int at = slotBefore(cursor);
            if (at >= 0) {
                positions_[at].value = QChar();
                // Backspace empties the typed position before the cursor, skipping fixed
                // characters, and puts the cursor on it.
                render(at);
            }
        } else {
            const int at = slotAtOrAfter(cursor);
            if (at >= 0) {
                positions_[at].value = QChar();
                // Delete empties the typed position at or after the cursor and leaves the cursor
                // where it was.
                render(cursor);
            }
        }
        // The key is accepted even when there was nothing to empty, so the line edit never deletes
        // on its own.
        event->accept();
        return;
    }
    // The paste and cut keys are checked before the typed text, so they reach the mask rather than
    // the line edit.
    if (event->matches(QKeySequence::Paste)) {
        pasteThroughMask(QClipboard::Clipboard);
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::Cut)) {
        cutThroughMask();
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo)) {
        event->accept(); // the mask keeps no history of its positions
        return;
    }
    const QString typed = event->text();
    // Ctrl and Alt combinations, and keys without printable text such as the arrows, go on to the
    // line edit below.
    if (!typed.isEmpty() && typed[0].isPrint() && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        bool refused = false;
        for (QChar c : typed) {
            if (hasSelectedText()) {
                // Only a character the first selected position takes replaces the selection.
                const int first = slotAtOrAfter(selectionStart());
                if (first < 0 || !accepts(positions_[first], c)) {
                    refused = true;
                    continue;
                }
                // After the first accepted character the selection is gone, so the rest are typed
                // after it.
                clearSelection();
            }
            refused = !typeCharacter(c) || refused;
        }
        if (refused)
            refuse();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TMaskEdit::focusInEvent(QFocusEvent* event)
{
    // The base handler runs first, and the cursor is set after it.
    QLineEdit::focusInEvent(event);
    // Back from a menu or another window, the cursor and selection stay where they were.
    const bool returning = event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason;
    if (masked() && !returning) {
        const int first = slotAtOrAfter(0);
        // Any other focus puts the cursor on the first typed position, or at the start when there
        // is none.
        setCursorPosition(first < 0 ? 0 : first);
    }
}

void TMaskEdit::pasteThroughMask(QClipboard::Mode mode)
{
    // A read-only field takes no paste; the mode picks the clipboard or the selection.
    if (isReadOnly())
        return;
    insertThroughMask(QGuiApplication::clipboard()->text(mode));
}

void TMaskEdit::deleteSelection()
{
    if (!isReadOnly())
        clearSelection();
}

void TMaskEdit::cutThroughMask()
{
    if (isReadOnly() || !hasSelectedText())
        return;
    // copy() takes the selection as shown, blanks and fixed characters included, which
    // insertThroughMask can put back by layout.
    copy();
    clearSelection();
}

void TMaskEdit::contextMenuEvent(QContextMenuEvent* event)
{
    if (!masked()) {
        QLineEdit::contextMenuEvent(event);
        return;
    }
    // Built here rather than taken from the line edit: every entry works through the mask,
    // and the line edit's own history of edits (undo, redo) is not offered.
    auto* menu = new QMenu(this);
    // popup returns at once, so the menu deletes itself when closed instead of piling up under the
    // field with each right click.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const bool editable = !isReadOnly();
    const bool selected = hasSelectedText();
    const auto add = [menu](const QString& text, QKeySequence::StandardKey key, const char* name, bool enabled,
                            auto work) {
        QString label = text;
        // A standard key with no shortcut on this platform adds no shortcut text, and neither does
        // UnknownKey for Delete.
        if (const QKeySequence shortcut(key); !shortcut.isEmpty())
            label += u'\t' + shortcut.toString(QKeySequence::NativeText);
        QAction* action = menu->addAction(label);
        action->setObjectName(QLatin1String(name));
        action->setEnabled(enabled);
        // With the menu as context, the connection goes away with the menu.
        connect(action, &QAction::triggered, menu, work);
    };
    add(QLineEdit::tr("Cu&t"), QKeySequence::Cut, "edit-cut", editable && selected, [this] { cutThroughMask(); });
    add(QLineEdit::tr("&Copy"), QKeySequence::Copy, "edit-copy", selected, [this] { copy(); });
    // Paste is offered only when the clipboard holds text.
    add(QLineEdit::tr("&Paste"), QKeySequence::Paste, "edit-paste",
        editable && !QGuiApplication::clipboard()->text().isEmpty(),
        [this] { pasteThroughMask(QClipboard::Clipboard); });
    add(QLineEdit::tr("Delete"), QKeySequence::UnknownKey, "edit-delete", editable && selected,
        [this] { deleteSelection(); });
    menu->addSeparator();
    add(QLineEdit::tr("Select All"), QKeySequence::SelectAll, "select-all", true, [this] { selectAll(); });
    menu->popup(event->globalPos());
    event->accept();
}

void TMaskEdit::mouseReleaseEvent(QMouseEvent* event)
{
    // The selection paste of the middle button, through the mask as well.
    if (masked() && event->button() == Qt::MiddleButton) {
        // The middle button pastes the selection through the mask; the line edit's own handling of
        // the release is not reached.
        pasteThroughMask(QClipboard::Selection);
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}
