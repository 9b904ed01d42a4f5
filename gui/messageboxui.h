#pragma once
// The core's message boxes and questions, shown as real message boxes: over the given parent, else over
// the dialog or window in use (their child, so above it).

#include "core/coreui.h"

class QWidget;

class MessageBoxUi : public CoreUi {
public:
    explicit MessageBoxUi(QWidget* parent = nullptr) : m_parent(parent) {}
    void SetParent(QWidget* parent) { m_parent = parent; }

    void ErrorBox(const QString& text) override;
    void InfoBox(const QString& text) override;
    bool WarningYesNo(const QString& text) override;
    bool WarningYesNoDefaultNo(const QString& text) override;
    bool QuestionYesNo(const QString& text) override;
    bool QuestionYesNoDefaultNo(const QString& text) override;
    Answer QuestionYesNoCancel(const QString& text) override;

private:
    QWidget* m_parent;
};
