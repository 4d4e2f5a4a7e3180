#pragma once

#include "edoc/core/RetornoSefaz.h"
#include "edoc_manager/core/GerenciaCTeViagem.h"
#include "edoc_manager/core/Tx2CTe.h"
#include "edoc_manager/core/VencimentoCertificado.h"
#include "edoc_server/core/ConsoleServidor.h"
#include "edoc_server/core/EnvioNFe.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace korva::db {
class Connection;
}
namespace korva::edoc_manager {
class ClienteManager;
}

namespace korva::edoc_server {

// The company's own CT-e on the document-manager server: the send (a batch before layout 4.00, one request
// per CT-e in 4.00), the consultation by key, the situation each answer gives the CT-e row with its stored XML,
// the resolve and discard, the service status and the emission mode.
//
// As for the NF-e, each CT-e is put in P (committed) before its text goes out, so that a server that fails
// mid-send leaves it for the next resolve. A CT-e that fails its checks is never posted, and no request goes
// out without a CT-e in it.

// The CT-e mode box: "Normal" (1), "FS-DA" (5), "SVC-RS" (7), "SVC-SP" (8).
QList<ModoEmissao> modosCTe();
// The CT-e mode of the box's entry: 1 FS-DA (5), 2 SVC-RS (7), 3 SVC-SP (8), anything else Normal (1).
FormaEmissaoAtual formaEmissaoSelecionadaCTe(int item, const QString &motivo);

// Whether the answer reports the authority's service paralysed: "108" and "PARALISADO" (any case) logs "SEFAZ:
// Serviço paralizado Momentaneamente", "109" and "PARALISADO" "SEFAZ: Serviço paralizado sem Previsão" (red).
bool servicoParalisado(const QString &resposta, const std::function<void(const QString &)> &logVermelho);

// The CT-e mode the document-manager server answers is read by both consoles.
using korva::edoc_manager::ModoCTe;
using korva::edoc_manager::lerModoCTe;

// The status answer of the CT-e: the texts of the labels, and the mode box's entry for the mode it reports
// ("Normal" 0, "FSDA" 1, "SVCRS" 2, "SVCSP" 3, compared as written; -1 leaves the box as it is).
struct StatusCTe
{
    StatusServico textos;
    int item = -1;
};
StatusCTe validarStatusCTe(const QString &resposta);

// The warning the failure panel shows for an expired certificate, the same for every family of both consoles.
using korva::edoc_manager::avisoCertificadoVencido;

// One CT-e of the selection (KORVA_FIS.CTE).
struct CTeSelecionado
{
    double idCte = 0;
    QString numeroDocumento, serie, chaveAcesso, situacao, especie;
    int fechado = 0;
};
// The CT-e of key list 1, in the order of `ordem` (document numbers in the grid's order; empty: by date, series
// and number).
QList<CTeSelecionado> cteDaSelecao(korva::db::Connection &c, const QStringList &ordem = {});
// The send ("E") or resolve ("R") checks of the selection: the warnings, none when it may go. `codigoModo` and
// `motivo` the current mode and contingency reason; `notasNaoAutorizadas` the pairs of the trip's NF-e not yet
// authorised (edoc_manager/core/GerenciaCTeViagem's `notasNaoAutorizadasDosCTe`, asked on the trip tab), which
// refuse a send.
QStringList verificaSelecaoEnvioCTe(const QList<CTeSelecionado> &selecao, const QString &operacao, int codigoModo, const QString &motivo,
                                    const QString &notasNaoAutorizadas = QString());

// The log line of a CT-e's answer.
LinhaLog exibirRetornoCTe(const edoc::TRetornoManager &r, const QString &numero);

class EnvioCTe
{
public:
    using Log = std::function<void(const QString &texto, const QColor &cor)>;

    EnvioCTe(korva::db::Connection &c, korva::edoc_manager::ClienteManager &cliente, FormaEmissaoAtual modo, QString versaoCteModal,
             korva::edoc_manager::ContextoTx2CTe contexto, Log log);

    // The selection sent: refused (RecusaOperacao) while the server numbers the CT-e itself. Returns the last
    // answer handled.
    edoc::TRetornoManager enviarLoteCTe(const QList<CTeSelecionado> &selecao);
    // The server's line for the key (its error raised, never read as a document).
    edoc::TRetornoManager consultarCTe(const QString &chave, double idCte);
    // The XML stored, then the situation the answer gives the CT-e; `descartaD` withdraws a rejected one.
    void tratarRetornoCTe(edoc::TRetornoManager &r, bool descartaD);
    // The authorised XML of the answer (or of "cte/xml") stored in ARQUIVO_CTE; nothing stored without one.
    void recuperarXMLCTe(const edoc::TRetornoManager &r);
    // The current mode on the CT-e row (the contingency date and reason in FS-DA, cleared otherwise).
    void setarFormaEmissaoCTe(korva::edoc_manager::TCTe &cte);
    void descartarCTe(const QString &chave);
    // Consults and, while the server has not finished, resolves; applies the outcome. Errors logged in red.
    edoc::TRetornoManager resolverCTe(double idCte, const QString &chave, const QString &numero);
    void resolverCTes(const QList<CTeSelecionado> &selecao);
    // "cte/status": the answer, unless it reports an expired certificate (`vencido` then true); errors raised.
    QString consultarStatusCTe(bool &vencido);
    // "cte/modo?Modo=": the server's message of the change (errors raised).
    QString alterarModoCTe(const QString &descricao);
    // "cte/modo?GetConfig=1": whether the server numbers the CT-e itself.
    bool numeracaoAutomatica();

    static QString caminhoConsultaLote(qint64 lote);
    static QString caminhoConsultaChave(const QString &chave);

private:
    void log(const QString &texto, const QColor &cor = Qt::black) const;
    QString descricao(const QString &letra);
    void exibe(const edoc::TRetornoManager &r, const QString &numero);
    // The CT-e's text built (mode written, P, TX2), or empty when its checks fail.
    QStringList preparaCTe(const CTeSelecionado &s, const QString &identificador, korva::edoc_manager::TCTe &cte);
    edoc::TRetornoManager lerLinha(const QString &linha, double idCte);
    void posta(const QStringList &texto);
    // A failure while one answer is applied: the current mode written on the CT-e again, the failure in red.
    void falhaNaResposta(double idCte, const std::exception &e);

    korva::db::Connection &m_c;
    korva::edoc_manager::ClienteManager &m_cliente;
    FormaEmissaoAtual m_modo;
    QString m_versao;
    korva::edoc_manager::ContextoTx2CTe m_contexto;
    Log m_log;
    QHash<QString, QString> m_descricoes;
};

} // namespace korva::edoc_server
