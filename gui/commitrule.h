#pragma once
// The one rule by which a typed value reaches the race file. A field's text is written on Enter or when
// the field is left, and only when it is valid: an invalid text is refused with a message that names
// it, the field keeps the focus and the file keeps what it held. Esc puts the stored value back into
// the field (and so leaves the file as it was). A window that closes commits its open editor first.
//
// Fields: TFieldCommit on a QLineEdit. Grids: TCommittingDelegate, whose editors follow the same rule.

#include <QObject>
#include <QPointer>
#include <QStyledItemDelegate>
#include <functional>

class CoreUi;
class QLineEdit;

class TFieldCommit : public QObject {
public:
    // The field's text as the file holds it now.
    using Stored = std::function<QString()>;
    // Checks and writes `text`; returns the message that refuses it (nothing written), or an empty
    // string once it is written.
    using Commit = std::function<QString(const QString& text)>;

    // Watches `field` (and becomes its child). Messages go to `ui`.
    TFieldCommit(QLineEdit* field, CoreUi& ui, Stored stored, Commit commit);

    // The commit of `field`, when it has one.
    static TFieldCommit* Of(QWidget* field);

    // Commits a text typed since the last commit or Esc; true when there was nothing to commit or the
    // text was written. On refusal the message is shown and the field gets the focus back.
    bool CommitNow();
    // The same without a word: the refusal is given back (empty when nothing was refused), the field
    // keeps its text and the file what it held.
    QString CommitQuietly();
    // Shows the stored value again and forgets what was typed.
    void Revert();
    // Whether the field shows another text than the file holds (typed and not committed yet).
    bool Pending() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QLineEdit> m_field;
    CoreUi& m_ui;
    Stored m_stored;
    Commit m_commit;
    bool m_refusing = false;
};

// A grid's delegate whose editors keep the commit rule: Enter, Tab and leaving the cell commit the
// editor's text (Refusal, then Write); a refused text keeps the editor open (its message shown); Esc closes the
// editor with the cell and the file as they were. A subclass makes the editor, fills it and writes.
class TCommittingDelegate : public QStyledItemDelegate {
public:
    TCommittingDelegate(CoreUi& ui, QObject* parent);

    // The message that refuses the editor's `text` for `index`; empty when it may be written.
    virtual QString Refusal(const QModelIndex& index, const QString& text) const = 0;
    // Writes an accepted `text` for `index` to the file and shows in the cell what the file now holds.
    virtual void Write(QAbstractItemModel* model, const QModelIndex& index, const QString& text) const = 0;
    // The text the editor holds; a QLineEdit's text by default.
    virtual QString EditorText(QWidget* editor) const;
    void ShowRefusal(const QString& message) const;

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

protected:
    bool eventFilter(QObject* editor, QEvent* event) override;

private:
    CoreUi& m_ui;
    mutable bool m_refusing = false;
};

// Commits whatever editor of `window` is open: the focus field's TFieldCommit (the window's own focus
// field, also while another window is active) and the editor open in any of its grids. False when a text
// was refused (the window should stay open then); the refusal is shown unless `quietly`, the refused
// field or editor stays as it is.
bool CommitOpenEditor(QWidget* window, bool quietly = false);
