#pragma once

#include <QValidator>

// Refuses, at the edit field, any character that a stored Windows-1250
// text field cannot hold, so nothing is ever stored as something else.
class Cp1250Validator : public QValidator {
    Q_OBJECT

public:
    explicit Cp1250Validator(QObject* parent);
    State validate(QString& input, int& pos) const override;
};
