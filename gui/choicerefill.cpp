#include "gui/choicerefill.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFocusEvent>
#include <QSignalBlocker>

namespace {

class EntryFilter : public QObject {
public:
    EntryFilter(QComboBox* box, std::function<void()> refill) : QObject(box), m_box(box), m_refill(std::move(refill))
    {
    }

    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (watched == m_box && e->type() == QEvent::FocusIn) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(e)->reason();
            if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason && !ChoiceListOpen(m_box))
                m_refill();
        }
        return false;
    }

private:
    QComboBox* m_box;
    std::function<void()> m_refill;
};

} // namespace

bool ChoiceListOpen(const QComboBox* box)
{
    return box->view() && box->view()->isVisible();
}

void RefillKeepingChoice(QComboBox* box, const QStringList& texts, int fallback, const QVariantList& data)
{
    if (ChoiceListOpen(box))
        return;
    const QSignalBlocker blocker(box);
    const int position = box->currentIndex();
    const QVariant chosenData = position >= 0 ? box->itemData(position) : QVariant();
    box->clear();
    for (qsizetype i = 0; i < texts.size(); ++i)
        box->addItem(texts[i], i < data.size() ? data[i] : QVariant());
    int chosen = -1;
    if (position >= 0 && !data.isEmpty())
        chosen = chosenData.isValid() ? box->findData(chosenData) : -1;
    else if (position >= 0 && position < box->count())
        chosen = position;
    if (chosen < 0)
        chosen = fallback < box->count() ? fallback : -1;
    box->setCurrentIndex(chosen);
}

void RefillOnEntry(QComboBox* box, std::function<void()> refill)
{
    box->installEventFilter(new EntryFilter(box, std::move(refill)));
}
