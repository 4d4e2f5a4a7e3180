#pragma once

#include <QObject>
#include <QString>

#include <memory>

namespace korva::db {
class Connection;
}
namespace korva::standins {
class GerenciadorDocumentosStandin;
class SefazStandin;
class SmtpSink;
}

namespace korva::host {

// The demo's outside services on loopback, so that consulting the tax authority, confirming an operation
// and reaching the document manager work out of the box:
// - the tax authority's stand-in over HTTPS, with a throw-away certificate authority, server certificate and
//   company certificate made for this run (a random password, in memory and in the company's parameters
//   only), knowing the documents addressed to the demo company as authorised;
// - the document manager's stand-in over HTTP on 127.0.0.1 (18080 unless told otherwise), holding the XML
//   and a DANFE of those documents and the plant's own documents already sent (in processing, authorised,
//   cancelled, denied), the company certificate's validity, behind credentials made for this run (and the
//   logins of the companies' e-document parameters, those of the companies issuing in process each for its
//   own CNPJ); the
//   addresses of the PDFs it hands out are on that same port, so that the consoles download them;
// - an SMTP server on a free loopback port offering STARTTLS with the run's server certificate, behind a
//   login made for the run;
// - their addresses in KORVA_NFE.SERVIDORES_SEFAZ (every service of NF-e, CT-e and MDF-e: the normal mode
//   for every state and "AN", the contingency modes for the companies' states and "AN", homologation) and
//   KORVA_NFE.PARAMETROS (the manager's host and port of the plant and of the companies issuing in process that
//   send their NFS-e there, each company's certificate, the mail server, the XML folder), and the fiscal components' settings files ("nfeConfig.ini", "cteConfig.ini",
//   "mdfeConfig.ini": the run's authority trusted for the authority and the mail, the XML folder, the mail
//   login) in the folder given, which the caller makes the module's host folder.
// Everything runs in the thread's event loop, as the module's synchronous calls expect.
class DemoServicos : public QObject
{
    Q_OBJECT
public:
    explicit DemoServicos(QObject *parent = nullptr);
    ~DemoServicos() override;

    // Starts both stand-ins and writes their settings. `portaGerenciador` 0 takes a free port. False, with
    // the reason in Portuguese in `erro`, when a stand-in cannot start or a file cannot be written.
    bool inicia(db::Connection &connection, const QString &pastaConfiguracao, quint16 portaGerenciador, QString *erro);
    // The port the plant's e-document parameters name for the document manager (EDOC_PORTA of company 1), 18080
    // when they name none: the launcher's stand-in listens there, so a port taken on the machine is changed there.
    static quint16 portaConfigurada(db::Connection &connection);

    quint16 portaGerenciador() const;
    standins::SefazStandin &sefaz();
    standins::GerenciadorDocumentosStandin &gerenciador();
    standins::SmtpSink &smtp();

private:
    struct Estado;
    std::unique_ptr<Estado> m;
};

} // namespace korva::host
