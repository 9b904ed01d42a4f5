/*
 * Runs a calculation body and turns what it throws into a text, so that the caller only has to
 * test for an empty result. Both public overloads share Guarded, which asks for the place only in
 * a handler that needs it.
 */
#include "scoring/calculationguard.h"

#include "scoring/racecalculationerror.h"

#include <exception>
#include <new>

namespace {

// `Place` gives the place's text when called.
template <typename Place>
QString Guarded(const Place& place, const std::function<void()>& body)
{
    try {
        body();
        return QString();
    } catch (const EInternalCalculationError& e) {
        // A place set further in is kept; the outer one only fills a gap.
        return e.where().isEmpty() ? EInternalCalculationError::Compose(e.whatFailed(), place()) : e.message();
    } catch (const EZrgError& e) {
        // Never an empty text for a failure: the caller reads an empty text as success.
        return e.message().isEmpty()
                   ? EInternalCalculationError::Compose(QStringLiteral("failure without message"), place())
                   : e.message();
    } catch (const std::bad_alloc&) {
        // Must stand before std::exception, the base class of std::bad_alloc, whose handler would
        // otherwise take it.
        return EInternalCalculationError::Compose(QStringLiteral("out of memory"), place());
    } catch (const std::exception& e) {
        return EInternalCalculationError::Compose(QString::fromLocal8Bit(e.what()), place());
    } catch (...) {
        return EInternalCalculationError::Compose(QStringLiteral("unknown failure"), place());
    }
}

} // namespace

QString CatchCalculationErrors(const QString& place, const std::function<void()>& body)
{
    return Guarded([&place] { return place; }, body);
}

QString CatchCalculationErrors(const std::function<QString()>& place, const std::function<void()>& body)
{
    return Guarded(place, body);
}
