/*
 * Switches tests to the fake federation service and clears the connector away afterwards.
 */
#include "support/federationtest.h"

#include "online/oesvconnector.h"

#include <QCoreApplication>
#include <QEvent>

void UseFederationService(const FakeOesvService& service)
{
    service.Configure();
    releaseOeSVConnector();
}

void ReleaseFederationService()
{
    releaseOeSVConnector();
    QCoreApplication::sendPostedEvents();
    // sendPostedEvents without a type can leave deferred deletions pending, so they are requested
    // by type.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
