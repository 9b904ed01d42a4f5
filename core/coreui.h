#pragma once
// The core shows no window itself. Its message boxes and questions go through this interface: the
// program answers with real message boxes, tests with a recorder that answers as scripted.

#include <QString>

class CoreUi {
public:
    enum class Answer { Yes, No, Cancel };

    virtual ~CoreUi() = default;
    // A modal error box with the one button OK.
    virtual void ErrorBox(const QString& text) = 0;
    // A modal information box with the one button OK.
    virtual void InfoBox(const QString& text) = 0;
    // A warning box with the buttons Yes and No; true for Yes.
    virtual bool WarningYesNo(const QString& text) = 0;
    // A warning whose Yes could cost another session's work: it comes to the front of every window on
    // the desktop, and No is its default, so Enter never answers Yes. True for Yes.
    virtual bool WarningYesNoDefaultNo(const QString& text) { return WarningYesNo(text); }
    // A question with the buttons Yes and No; true for Yes.
    virtual bool QuestionYesNo(const QString& text) = 0;
    // A question whose Yes deletes something or keeps a doubtful value: No, which loses nothing, is its
    // default, so Enter never answers Yes. True for Yes.
    virtual bool QuestionYesNoDefaultNo(const QString& text) { return QuestionYesNo(text); }
    // A question with the buttons Yes, No and Cancel.
    virtual Answer QuestionYesNoCancel(const QString& text) = 0;
};
