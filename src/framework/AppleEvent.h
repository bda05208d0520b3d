#pragma once
// Apple events: requests addressed to the application, with an event class,
// an event ID (four characters each) and text parameters keyed by
// four-character codes ("----" is the direct object). One application
// handler receives them all. Events the program sends to itself are posted
// through the event loop: Send() returns before the handler runs.
// Other transports (the session bus) build an event and hand it to
// Deliver() or Post().
#include <QMap>
#include <QString>

#include <functional>

namespace framework {

class AppleEvent {
public:
    AppleEvent() = default;
    // An empty target (or the application's own signature) addresses this program.
    AppleEvent(const QString& eventClass, const QString& eventID, const QString& target = {});

    QString EventClass() const { return class_; }
    QString EventID() const { return id_; }
    QString Target() const { return target_; }

    // The text parameter of that keyword; "" when missing.
    QString StringParam(const QString& keyword) const { return params_.value(keyword); }
    void SetStringParam(const QString& keyword, const QString& value) { params_.insert(keyword, value); }
    bool HasParam(const QString& keyword) const { return params_.contains(keyword); }
    QMap<QString, QString> Params() const { return params_; }

    // Sends the event. To this program: queued for the handler, true when a
    // handler is installed. To another program: handed to the outgoing
    // transport when one is installed (its answer), else false.
    bool Send() const;

    // The application's handler: (event, class, ID) → true when the event was
    // the program's and was acted on.
    using Handler = std::function<bool(const AppleEvent& event, const QString& eventClass, const QString& eventID)>;
    static void SetHandler(Handler handler);
    static bool HasHandler();
    // The application's own signature (creator code), also addressing it.
    static void SetApplicationSignature(const QString& signature);
    // Calls the handler now; false without a handler. A failure escaping the
    // handler goes to the unhandled-failure handler and gives false.
    static bool Deliver(const AppleEvent& event);
    // Queues the event for the handler at a coming turn of the event loop.
    static void Post(const AppleEvent& event);

    // Transport for events to other programs (class, ID, target known).
    using OutgoingTransport = std::function<bool(const AppleEvent& event)>;
    static void SetOutgoingTransport(OutgoingTransport transport);

private:
    QString class_;
    QString id_;
    QString target_;
    QMap<QString, QString> params_;
};

}  // namespace framework
