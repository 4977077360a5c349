#include "typedlengthvalidator.h"

#include <QLineEdit>

#include <algorithm>

TypedLengthValidator::TypedLengthValidator(int limit, QLineEdit* edit) : QValidator(edit), Limit(limit) {
    edit->setMaxLength(limit);
    edit->setValidator(this);
    connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) { Shown = text.size(); });
}

void TypedLengthValidator::ShowText(QLineEdit* edit, const QString& text) {
    auto* self =
        const_cast<TypedLengthValidator*>(qobject_cast<const TypedLengthValidator*>(edit->validator()));
    if (self) {
        // The edit checks the text it is given against the length it may reach, so that length is
        // known before; its own cap would cut the text.
        self->Shown = std::max(self->Shown, text.size());
        edit->setMaxLength(int(std::max<qsizetype>(self->Limit, text.size())));
    }
    edit->setText(text);
    // A text wider than the edit shows from its beginning, as it reads.
    edit->setCursorPosition(0);
}

QValidator::State TypedLengthValidator::validate(QString& input, int&) const {
    return input.size() <= std::max<qsizetype>(Limit, Shown) ? Acceptable : Invalid;
}
