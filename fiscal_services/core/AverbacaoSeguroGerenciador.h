#pragma once

#include "fiscal_services/core/U_AverbacaoSeguro.h"

#include <QColor>
#include <QList>
#include <QString>

#include <functional>

namespace korva::db {
class Connection;
}

namespace korva::fiscal_services {

// The managers' endorsement run over CT-e: the selected ones and the cancelled ones whose cancellation
// endorsement stayed pending, each outcome written to the progress log and recorded in the CT-e's insurance
// lines with its trip-order and MDF-e mirrors.

// One CT-e of a run (KORVA_FIS.CTE).
struct CTeAverbacao
{
    double idCte = 0;
    QString situacao;
    QString numeroDocumento;
};

// The key list of the cancelled CT-e whose cancellation endorsement is retried: its own, so that the
// user's selection (key list 1) is still there to be ticked again after the run.
inline constexpr int ChaveAverbacaoPendente = 41;

// The CT-e of this session's key list (the selection, 1, unless another is given), by emission date, series
// and number.
QList<CTeAverbacao> cteSelecionadosAverbacao(korva::db::Connection &conexao, int chave = 1);

// The warning of the buttons when the document-manager server was unreachable at the window's start.
QString mensagemAverbacaoSemControle();
inline constexpr const char *InicioAverbacao = "Iniciando processo de Averbação Seguro CTe...";

class GerenciadorAverbacao
{
public:
    // A line of the progress log (an empty text is an empty line).
    using Log = std::function<void(const QString &texto, const QColor &cor)>;
    // The insurer's call: AverbarSeguroCTe on the same connection unless a test gives another.
    using Servico = std::function<void(quint8 tipo, TXMLAverbacao &resultado, double idCte)>;

    GerenciadorAverbacao(korva::db::Connection &conexao, Log log, Servico servico = {});

    // gerenciarAverbacaoSeguro: with `consultarStatus` called first when the run follows an operation and the
    // list is not empty; then the given CT-e, then the pending ones (selecionarCTeAverbacaoPendente), and
    // `remarcar` at the end, also after an error. An error ends the run, is written in red and goes no
    // further. Returns the pending CT-e the run took (those of ChaveAverbacaoPendente).
    QList<CTeAverbacao> gerenciarAverbacaoSeguro(const QList<CTeAverbacao> &cte, bool aposOperacao,
                                                 const std::function<void()> &consultarStatus = {},
                                                 const std::function<void()> &remarcar = {});

    // Endorses each CT-e in order (the cancellation for one in situation C) and records the outcome.
    // Database errors reach the caller; the CT-e already processed stay recorded.
    void averbarCTes(const QList<CTeAverbacao> &cte);

    // Records one outcome on the CT-e's insurance lines and the trip-order and MDF-e mirrors, each statement
    // committed on its own.
    void gravarAverbacaoCTe(const TXMLAverbacao &retorno, bool cancelamento, double idCte);

    // The cancelled CT-e whose first carrier's insurance line (responsible 4) is pending with a stored
    // endorsement answer, at an insurer that re-sends pending ones, issued at most its NUMERO_DIA_ENVIO days
    // from today either way; put into key list ChaveAverbacaoPendente (emptied first) and returned from it.
    // The selection's key list is not touched.
    QList<CTeAverbacao> selecionarCTeAverbacaoPendente();

private:
    void executa(const QString &sql, const QList<std::pair<QString, QVariant>> &valores);

    korva::db::Connection &m_conexao;
    Log m_log;
    Servico m_servico;
};

} // namespace korva::fiscal_services
