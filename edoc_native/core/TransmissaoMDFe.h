#pragma once

#include "edoc/core/RetornoSefaz.h"
#include "edoc_native/core/ConsoleNativo.h"
#include "edoc_manager/core/EventosMDFe.h"
#include "edoc_manager/core/SituacaoMDFe.h"
#include "edoc_manager/core/Tx2MDFe.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace korva::fiscal {
class TspdMDFe;
}
namespace korva::db {
class Connection;
}
namespace korva::edoc_manager {
class ClienteManager;
}

namespace korva::edoc_native {

// The native console's MDF-e at the tax authority through the MDF-e component: the send (one batch number,
// each manifest converted, signed and sent on its own, synchronously), the consultation and resolve, the
// cancellation and closing events, the driver inclusion posted to the document manager, the XML export and
// the DAMDFE files, and the manifest's observations.
//
// As for the NF-e, the intent is committed before the authority is called (the manifest in P, with its form),
// so that a lost answer leaves it in P for "Resolve", which consults the authority by key.

// The driver chosen for an inclusion.
using CondutorMDFe = korva::edoc_manager::CondutorMDFe;

// Whether a manifest still open at the authority carries the NF-e or the CT-e (edoc_manager/core/SituacaoMDFe).
using korva::edoc_manager::possuiMDFeAtivo;
// The company of an NF-e (0 for none).
double empresaDaNota(korva::db::Connection &c, int id_nota_fiscal);

// The manifest's observation (its complementary information) and its writer: only a manifest in typing takes
// one; the writer commits its own work and leaves a transaction the caller had open to the caller.
QString observacaoMDFe(korva::db::Connection &c, int idMdfe);
void gravarObservacaoMDFe(korva::db::Connection &c, int idMdfe, const QString &texto);

// The MDF-e service status: the authority of the normal mode (`sefaz`) and the contingency's (`scan`), each
// "Serviço em operação" for 107, else the authority's text, or "Não foi possível verificar o status do serviço"
// when the request or its reading fails. The component's mode is put back as it was.
StatusServicoNFe statusServicoMDFe(korva::fiscal::TspdMDFe &mdfe);

class TransmissaoMDFe
{
public:
    TransmissaoMDFe(korva::db::Connection &c, korva::fiscal::TspdMDFe &mdfe);

    // The progress log and the warning box of the console.
    std::function<void(const QString &texto, const QColor &cor)> log;
    std::function<void(const QString &texto)> aviso;

    korva::edoc_manager::FormaEmissaoMDFe forma;
    korva::edoc_manager::ContextoTx2MDFe contexto;
    // The delimiter of the replies' exception test.
    QString delimitador;

    // The manifests in the grid's order under one batch number: each with its form, in P, its text built,
    // converted, signed and sent; the processed document stored; the result applied. A failure stops the
    // batch (the manifests after it untouched) and is raised. The last result.
    korva::edoc::TRetornoManager enviarLoteMDFe(const QList<korva::edoc_manager::MDFeSelecionado> &emOrdem);
    korva::edoc::TRetornoManager consultarMDFe(const QString &chave, int idMdfe);
    // Consults and applies what the authority knows; a manifest it does not know goes back to typing. Errors
    // are logged in red and the next manifest follows (resolverMDFes).
    void resolverMDFe(int idMdfe, const QString &chave);
    void resolverMDFes(const QList<korva::edoc_manager::MDFeSelecionado> &selecao);
    void setarSituacaoMDFePorRetorno(const korva::edoc::TRetornoManager &r, bool permitirDigitacao);
    void exibirResultadoMDFe(const korva::edoc::TRetornoManager &r);

    // The cancellation event of an authorised manifest (P first, committed; C only with code 135, else the
    // reason raised and the manifest left in P). False when the manifest is not authorised (warned).
    bool cancelarMDFe(int idMdfe, const QString &justificativa);
    // The closing event, then a consultation: E when the authority shows it closed. False when not authorised.
    bool encerrarMDFe(int idMdfe);
    // The driver's inclusion event posted to the document manager with the manifest's next event sequence, then
    // the driver recorded on the manifest with it. False when the manifest is not authorised (warned).
    bool inserirCondutorMDFe(korva::edoc_manager::ClienteManager &cliente, int idMdfe, const CondutorMDFe &condutor);

    // The stored document into `pasta`/<key>.xml (raises "Problemas ao exportar XML!" with the reason).
    void exportarXmlMDFe(const QString &chave, const QString &pasta, const QString &arquivoMdfe);
    // The DAMDFE of each manifest that may be printed (E, A or C, or any in contingency) into `pasta`/<key>.pdf;
    // the numbers of those skipped in `ignorados`. The files made, in the selection's order.
    QStringList exportarDamdfe(const QList<int> &ids, const QString &pasta, QStringList &ignorados);

    // The manifest's XML and DAMDFE (written as <key>.xml and <key>.pdf into `pasta`) e-mailed through the
    // component to each 'FA' address of its parties, one message per address, with the component's server
    // settings. `verboso`: the progress lines and a failure in red; a failure never raises.
    void enviarEmailMDFe(const QString &chave, int idMdfe, bool verboso, const QString &xml, const QString &numero, const QString &pasta);
    // The e-mails of each manifest of the selection (after an authorisation only those now authorised, quietly).
    void gerenciaReenvioEmailsMDFe(const QList<korva::edoc_manager::MDFeSelecionado> &selecao, bool aposAutorizacao, const QString &pasta);

private:
    struct DadosEvento
    {
        QString situacao, chave, protocolo, dataHoraEvento, fuso, numero, xml, ufEmitente, municipioEmitente, dataEncerramento;
    };
    DadosEvento dadosEvento(int idMdfe);
    korva::edoc::TRetornoManager processarRetornoManager(int idMdfe, const korva::edoc::TRetornoManager &origem, const QString &descricaoForma);
    void registra(const QString &texto, const QColor &cor = Qt::black);

    korva::db::Connection &m_c;
    korva::fiscal::TspdMDFe &m_mdfe;
};

} // namespace korva::edoc_native
