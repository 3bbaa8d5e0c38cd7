#include "Cp1250TextFilter.h"

#include "model/Cp1250.h"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

namespace {

bool MayStay(QChar character) {
    return character == QChar::ParagraphSeparator || character == QChar::LineSeparator ||
           character == QLatin1Char('\t') || Cp1250::IsTypeable(character);
}

void RemoveRefused(QTextDocument& document) {
    QTextCursor cursor(&document);
    bool editing = false;
    // From the end, so that the positions still to visit do not move.
    for (int position = document.characterCount() - 2; position >= 0; --position) {
        if (MayStay(document.characterAt(position))) {
            continue;
        }
        if (!editing) {
            // One edit, so the change is announced once, not per character.
            cursor.beginEditBlock();
            editing = true;
        }
        cursor.setPosition(position);
        cursor.deleteChar();
    }
    if (editing) {
        cursor.endEditBlock();
    }
}

} // namespace

void RefuseNonCp1250Text(QPlainTextEdit& edit) {
    QObject::connect(&edit, &QPlainTextEdit::textChanged, &edit,
                     [&edit] { RemoveRefused(*edit.document()); });
}
