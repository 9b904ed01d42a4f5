#include "support/federationtest.h"

#include "gui/zrgsettings.h"
#include "online/oesvconnector.h"

#include <QCoreApplication>
#include <QEvent>
#include <QStringList>

void UseFederationService(const FakeOesvService& service)
{
    service.Configure();
    {
        ZrgSettings settings;
        const QStringList hp = service.hostAndPort().split(':');
        settings.WriteString("Internet", "TestHost", hp.value(0));
        settings.WriteString("Internet", "TestPort", hp.value(1));
        settings.UpdateFile();
    }
    releaseOeSVConnector();
}

void ReleaseFederationService()
{
    releaseOeSVConnector();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
