#pragma once
// The scoring engine's numbered error: the message ("[E:700] Invalid race number") is the whole payload.
// Kept in its own header so that the core's entry list can catch it from the sort hook it is given.

#include "core/errors.h"

class ERaceCalculationError : public EZrgError {
public:
    using EZrgError::EZrgError;
};

// A failure that has no number of its own: an overflow, a value out of range, a division by zero, a
// conversion that failed. C++ has no run-time checks for these, so the engine tests for them itself and
// reports "Internal calculation error: " + what failed, followed by where in parentheses when known
// ("group G 1, race 3, yacht AUT   1234").
class EInternalCalculationError : public ERaceCalculationError {
public:
    explicit EInternalCalculationError(const QString& whatFailed, const QString& where = QString())
        : ERaceCalculationError(Compose(whatFailed, where)), m_whatFailed(whatFailed), m_where(where) {}
    const QString& whatFailed() const { return m_whatFailed; }
    const QString& where() const { return m_where; }

    static QString Compose(const QString& whatFailed, const QString& where)
    {
        QString text = QStringLiteral("Internal calculation error: ") + whatFailed;
        if (!where.isEmpty())
            text += QStringLiteral(" (") + where + u')';
        return text;
    }

private:
    QString m_whatFailed;
    QString m_where;
};
