/*
 * Plays a SOAP service for tests in two handlers registered on the test HTTPS server. One serves a
 * service description that names the endpoint; the other parses each posted envelope into a call
 * record, appends it to the call list and builds the reply from the answer stored under the
 * operation's name. Both handlers read the object's public fields when a request arrives, so a
 * test can change answers, location or padding between requests. They capture the object's
 * address, so it must stay in place while the server runs.
 */
#include "support/fakeoesvservice.h"

#include "core/zrgsettings.h"

#include <QXmlStreamReader>

namespace {

// Escapes the double quote besides the angle brackets and ampersand, so the result fits element
// text and a double-quoted attribute alike. "<Klassen>" goes out as "&lt;Klassen&gt;" and reaches
// the client as a string, not as child elements.
QByteArray Escaped(const QString& text)
{
    return text.toHtmlEscaped().toUtf8();
}

// Inserts the body as it stands, so callers must escape their text first.
QByteArray Envelope(const QByteArray& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" xmlns:ns1=\"urn:oesv\">"
           "<SOAP-ENV:Body>" +
           body + "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

FakeOesvCall ParseCall(const TestHttpRequest& request)
{
    FakeOesvCall call;
    call.soapAction = request.headers.value("soapaction");
    call.contentType = request.headers.value("content-type");
    call.body = request.body;
    QXmlStreamReader reader(request.body);
    // Depth below Body, -1 outside it. For one parameter it runs 0 at Body, 1 at the operation, 2
    // at the parameter, then back to 1, 0 and -1 at the closing tags.
    int depth = -1;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            if (depth < 0) {
                // name() leaves out the namespace prefix, so a client may use whichever prefix it
                // likes.
                if (reader.name() == QLatin1String("Body"))
                    depth = 0;
                continue;
            }
            ++depth;
            if (depth == 1)
                call.operation = reader.name().toString();
            else if (depth == 2) {
                const QString name = reader.name().toString();
                call.parameters.append({name, reader.readElementText()});
                // readElementText has already consumed the parameter's end tag, so the branch for
                // end elements never sees it and the level is taken back here.
                --depth;
            }
        } else if (reader.isEndElement() && depth >= 0) {
            --depth;
        }
    }
    return call;
}

} // namespace

QString FakeOesvCall::parameter(const QString& name) const
{
    // The first of several equal names wins. A missing name and an empty value both give an empty
    // string; parameterNames tells them apart.
    for (const auto& [key, value] : parameters)
        if (key == name)
            return value;
    return QString();
}

QStringList FakeOesvCall::parameterNames() const
{
    QStringList names;
    for (const auto& parameter : parameters)
        names.append(parameter.first);
    return names;
}

FakeOesvService::FakeOesvService() : server(TrustedTestCertificate())
{
    server.on("/service/oesv.wsdl", [this](const TestHttpRequest&) {
        const QString location =
            wsdlLocation.isEmpty() ? server.baseUrl() + QStringLiteral("/service/soapserver/") : wsdlLocation;
        TestHttpResponse response;
        response.headers = {{"Content-Type", "text/xml"}};
        response.body =
            "<?xml version=\"1.0\"?>\n"
            "<definitions xmlns=\"http://schemas.xmlsoap.org/wsdl/\" xmlns:soap=\"http://schemas.xmlsoap.org/wsdl/soap/\""
            " xmlns:tns=\"urn:oesv\" targetNamespace=\"urn:oesv\" name=\"oesv\">"
            "<portType name=\"soapserverPortType\"/>"
            "<binding name=\"soapserverBinding\" type=\"tns:soapserverPortType\">"
            "<soap:binding style=\"rpc\" transport=\"http://schemas.xmlsoap.org/soap/http\"/></binding>"
            "<service name=\"otherService\"><port name=\"soapserverPort\" binding=\"tns:soapserverBinding\">"
            "<soap:address location=\"https://127.0.0.1:1/wrong/\"/></port></service>"
            "<service name=\"oesvService\"><port name=\"soapserverPort\" binding=\"tns:soapserverBinding\">"
            "<soap:address location=\"" +
            Escaped(location) + "\"/></port></service></definitions>";
        // Spaces after the root element keep the description well-formed XML, whatever their
        // number.
        response.body += QByteArray(wsdlPadding, ' ');
        response.announcedLength = wsdlAnnouncedLength;
        return response;
    });
    server.on("/service/soapserver/", [this](const TestHttpRequest& request) {
        const FakeOesvCall call = ParseCall(request);
        // Recorded before the answer is chosen, so calls answered with a fault or an error status
        // count too.
        calls.append(call);
        // An operation without an entry gets a default answer: status 200 and an empty return
        // element.
        const FakeOesvAnswer answer = answers.value(call.operation);
        TestHttpResponse response;
        // Timing and announced length are set ahead of the branches, so they apply to faults and
        // error statuses as well.
        response.delayMs = answer.delayMs;
        response.held = answer.held;
        response.trickleMs = answer.trickleMs;
        response.announcedLength = answer.announcedLength;
        response.headers = {{"Content-Type", "text/xml; charset=utf-8"}};
        // A fault takes precedence: with one set, httpStatus is ignored and 500 is sent.
        if (!answer.fault.isEmpty()) {
            response.status = 500;
            response.reason = "Internal Server Error";
            response.body = Envelope("<SOAP-ENV:Fault><faultcode>SOAP-ENV:Server</faultcode><faultstring>" +
                                     Escaped(answer.fault) + "</faultstring></SOAP-ENV:Fault>");
        } else if (answer.httpStatus != 200) {
            response.status = answer.httpStatus;
            response.reason = "Error";
            response.body = "kaputt";
        } else {
            const QByteArray value =
                answer.asCdata ? "<![CDATA[" + answer.text.toUtf8() + "]]>" : Escaped(answer.text);
            response.body = Envelope("<ns1:" + call.operation.toUtf8() + "Response><return>" + value + "</return></ns1:" +
                                     call.operation.toUtf8() + "Response>");
        }
        return response;
    });
}

void FakeOesvService::Configure() const
{
    ZrgSettings settings;
    settings.WriteString(QStringLiteral("OeSV"), QStringLiteral("Host"), hostAndPort());
    settings.UpdateFile();
}

QStringList FakeOesvService::operations() const
{
    QStringList names;
    for (const FakeOesvCall& call : calls)
        names.append(call.operation);
    return names;
}
