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

bool SameItems(const QComboBox* box, const QStringList& texts, const QVariantList& data)
{
    if (box->count() != texts.size())
        return false;
    for (int i = 0; i < box->count(); ++i)
        if (box->itemText(i) != texts[i] || box->itemData(i) != (i < data.size() ? data[i] : QVariant()))
            return false;
    return true;
}

} // namespace

bool ChoiceListOpen(const QComboBox* box)
{
    return box->view() && box->view()->isVisible();
}

void RefillKeepingChoice(QComboBox* box, const QStringList& texts, int fallback, const QVariantList& data)
{
    if (ChoiceListOpen(box))
        return;
    const int position = box->currentIndex();
    const QVariant chosenData = position >= 0 ? box->itemData(position) : QVariant();
    // The item chosen among the items the box holds: the one with the chosen item's data, or the one at
    // its position, or else `fallback`.
    const auto chosen = [&] {
        int item = -1;
        if (position >= 0 && !data.isEmpty())
            item = chosenData.isValid() ? box->findData(chosenData) : -1;
        else if (position >= 0 && position < box->count())
            item = position;
        return item >= 0 ? item : fallback < box->count() ? fallback : -1;
    };
    // The items as they stand, the same item chosen: nothing to do (made anew, the box would be
    // repainted with nothing changed).
    if (SameItems(box, texts, data) && chosen() == position)
        return;
    const QSignalBlocker blocker(box);
    box->clear();
    for (qsizetype i = 0; i < texts.size(); ++i)
        box->addItem(texts[i], i < data.size() ? data[i] : QVariant());
    box->setCurrentIndex(chosen());
}

void RefillOnEntry(QComboBox* box, std::function<void()> refill)
{
    box->installEventFilter(new EntryFilter(box, std::move(refill)));
}
