#pragma once

#include "edoc/core/RetornoSefaz.h"
#include "edoc_manager/core/CancelamentoBanco.h"
#include "edoc_manager/core/RotinasConsole.h"

#include <QColor>
#include <QDate>
#include <QString>

#include <functional>

namespace korva::db {
class Connection;
}
namespace korva::edoc_manager {
class ClienteManager;
}

namespace korva::edoc_server {

// What the console does at the document-manager server with the selected documents: the cancellation of an
// NF-e, an NFS-e or a CT-e (database and server together), the export of their XML into a folder and the
// download of their PDFs.
//
// A cancellation is kept in the database only when the server confirms it: the document goes to P (committed)
// before the server is asked, the database cancellation runs once, inside a transaction, and is committed with
// situation C, its protocol and date only when the server's consultation (NF-e, NFS-e) or its answer code (CT-e
// 101, 135) says the document is cancelled; any other answer rolls the database back.

// The NFS-e of a cancellation or an XML export: the company's town and tax number, the RPS series and number,
// the invoice's id and issue date.
struct DadosNFSe
{
    QString cidade, cnpj, serie, numero;
    double idNotaFiscal = 0;
    QDate dataEmissao;
};

class AcoesSelecao
{
public:
    using Log = std::function<void(const QString &texto, const QColor &cor)>;
    // The NF-e's state at the server by its key (the console's consultation, which raises the server's error).
    using ConsultaNFe = std::function<korva::edoc::TRetornoManager(const QString &chave, double idNota)>;

    AcoesSelecao(korva::db::Connection &c, korva::edoc_manager::ClienteManager &cliente, const QString &grupo, Log log, ConsultaNFe consulta);

    // The warning and the error box of the console (none: not shown).
    std::function<void(const QString &texto)> aviso;
    std::function<void(const QString &texto)> erro;
    // Whether the company issues electronic invoices (the error box's wording).
    bool utilizaNfe = true;
    // The answers of the cancellation dialog.
    korva::edoc_manager::RespostasCancelamento respostas;

    // One authorised NF-e (or, with `nfse`, the NFS-e of that invoice) cancelled; whether it is now cancelled.
    // A refusal of the checks shows its warning and changes nothing. An error rolls back, shows the error box
    // and is raised again.
    bool cancelarNFe(double idNota, const QString &chave, const DadosNFSe *nfse = nullptr);
    // A cancellation the server reports for an NF-e not cancelled here (a resolve, a consultation): its
    // cancellation XML fetched and the whole cancellation recorded (edoc_manager/core/SituacaoNFe's
    // `setarNFeCancelada`, the routine a send and a resolve use too).
    void setarSituacaoNFeCancelada(double idNota, const QString &chave, const QString &protocolo, const QString &dataCancelamento);
    // One authorised CT-e cancelled; whether it is now cancelled. A CT-e of a category issued outside the
    // system is cancelled in the database only.
    bool cancelarCTe(double idCte);

    // The authorised XML of an NF-e (or of the NFS-e of `nfse`) written as it came under `pasta`: the NF-e
    // as <key>.xml, the NFS-e as <number>.xml. Returns the file written; raises the server's error or a file
    // name that is not a document's (nothing is written then).
    QString exportarXmlNFe(const QString &chave, const QString &pasta, const DadosNFSe *nfse = nullptr);
    QString exportarXmlCTe(const QString &chave, const QString &pasta);

    // Asks the server for the address of a document's PDF (path under "/ManagerAPIWeb/"), downloads it
    // from that server and writes it as `arquivo`. Raises the server's error.
    void baixarPdf(const QString &caminho, const QString &arquivo);

    // The PDF-link requests.
    static QString caminhoPdfNFe(const QString &chave);
    static QString caminhoPdfCTe(const QString &chave);
    static QString caminhoPdfNFSe(const QString &cidade, const QString &numero, const QString &serie, const QString &chave);

private:
    void log(const QString &texto, const QColor &cor = Qt::black) const;
    // The NFS-e's record at the server by its invoice: the situation word, the cancellation date and protocol.
    korva::edoc::TRetornoManager consultaNFSe(const DadosNFSe &nfse);

    korva::db::Connection &m_c;
    korva::edoc_manager::ClienteManager &m_cliente;
    QString m_grupo;
    Log m_log;
    ConsultaNFe m_consulta;
};

using korva::edoc_manager::nomeArquivoDocumento;
// The text of a cancellation answer after its first two fields (protocol, code).
QString mensagemCancelamento(const QString &resposta, const QString &delimitador);

} // namespace korva::edoc_server
