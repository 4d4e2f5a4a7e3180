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
}

namespace korva::host {

// The demo's outside services on loopback, so that consulting the tax authority, confirming an operation
// and reaching the document manager work out of the box:
// - the tax authority's stand-in over HTTPS, with a throw-away certificate authority, server certificate and
//   company certificate made for this run (a random password, in memory and in the company's parameters
//   only), knowing the documents addressed to the demo company as authorised;
// - the document manager's stand-in over HTTP on 127.0.0.1 (18080 unless told otherwise), holding the XML
//   and a DANFE of those documents and the plant's own documents already sent (in processing, authorised,
//   cancelled, denied), the company certificate's validity, behind credentials made for this run; the
//   addresses of the PDFs it hands out are on that same port, so that the consoles download them;
// - their addresses in KORVA_NFE.SERVIDORES_SEFAZ (every state and "AN", homologation) and
//   KORVA_NFE.PARAMETROS (the manager's host and port of the plant), and the fiscal components' settings files ("nfeConfig.ini", "cteConfig.ini") in
//   the folder given, which the caller makes the module's host folder.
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

    quint16 portaGerenciador() const;
    standins::SefazStandin &sefaz();
    standins::GerenciadorDocumentosStandin &gerenciador();

private:
    struct Estado;
    std::unique_ptr<Estado> m;
};

} // namespace korva::host
