// The server-mode console's trips and freight: the cargo-insurance endorsement of the CT-e tab, the receipts'
// button and the undoing of a CT-e's billing.
#include "edoc_server/windows/U_eDoc.h"

#include "edoc_manager/core/DesfazerFaturamentoCTe.h"
#include "edoc_manager/core/SelecaoNFe.h"
#include "fiscal_services/windows/U_eDoc_Impressao_Comprovantes.h"
#include "globals/U_KORVA.h"


#include "fiscal_services/core/AverbacaoSeguroGerenciador.h"
#include "globals/U_Datamodule_Library.h"
#include "platform/core/Application.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QScopeGuard>
#include <QSet>
#include <QTabWidget>

namespace korva::edoc_server {

namespace fs = korva::fiscal_services;

namespace {

db::Connection &bancoViagem()
{
    return globals::DataModule_Library->Database1->connection();
}

} // namespace

void TF_eDoc::criaControlesViagem()
{
    btnAverbarSeguroManual = new QPushButton(QStringLiteral("Averbar Seguro"), Panel1);
    btnAverbarSeguroManual->setObjectName(QStringLiteral("btnAverbarSeguroManual"));
    // Beside "Documentos" in the extras row; shown while the CT-e tab is in front.
    for (QHBoxLayout *linha : Panel1->findChildren<QHBoxLayout *>()) {
        const int i = linha->indexOf(btnDocumentos);
        if (i >= 0) {
            linha->insertWidget(i + 1, btnAverbarSeguroManual);
            break;
        }
    }
    btnAverbarSeguroManual->hide();
    connect(btnAverbarSeguroManual, &QPushButton::clicked, this, [this] { core::Guarded([this] { btnAverbarSeguroClick(); }); });
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { btnAverbarSeguroManual->setVisible(PageControl1->currentWidget() == TabSheetCTe); });

    btnDesfazerFaturamentoCTe = new QPushButton(QString::fromUtf8("Desfazer Manifestação"), Panel1);
    btnDesfazerFaturamentoCTe->setObjectName(QStringLiteral("btnDesfazerFaturamentoCTe"));
    for (QHBoxLayout *linha : Panel1->findChildren<QHBoxLayout *>()) {
        const int i = linha->indexOf(btnAverbarSeguroManual);
        if (i >= 0) {
            linha->insertWidget(i + 1, btnDesfazerFaturamentoCTe);
            break;
        }
    }
    btnDesfazerFaturamentoCTe->hide();
    connect(btnDesfazerFaturamentoCTe, &QPushButton::clicked, this, [this] { core::Guarded([this] { btnDesfazerFaturamentoCTeClick(); }); });
    connect(PageControl1, &QTabWidget::currentChanged, this,
            [this] { btnDesfazerFaturamentoCTe->setVisible(PageControl1->currentWidget() == TabSheetCTe); });
    connect(btnComprovantes, &QPushButton::clicked, this, [this] { btnComprovanteClick(); });
}

void TF_eDoc::btnComprovanteClick()
{
    imprimeComprovantesSelecao(
        [this](bool &comprovante, bool &canhotos, bool &visualiza) { return fiscal_services::escolheComprovantes(this, comprovante, canhotos, visualiza); });
}

void TF_eDoc::btnDesfazerFaturamentoCTeClick()
{
    globals::VerificaPermissaoCTe();
    selecionarCTe();
    db::Connection &c = bancoViagem();
    const db::ResultSet r = c.query(QStringLiteral("SELECT C.ID_CTE, C.SITUACAO, (SELECT MIN(VP.ID_CTE_VIAGEM) FROM KORVA_FIS.CTE_VIAGEM_PEDIDO VP "
                                                   "WHERE VP.ID_CTE = C.ID_CTE) ID_CTE_VIAGEM FROM KORVA_FIS.CTE C WHERE C.ID_CTE IN "
                                                   "(SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = 1 AND SESSAO = KORVA.PKG_SESSAO.IDENTIFICADOR)"));
    QList<edoc_manager::LinhaFaturamento> linhas;
    std::map<qint64, double> viagens;
    for (int i = 0; i < r.rowCount(); ++i) {
        linhas << edoc_manager::LinhaFaturamento{r.value(i, 1).toString().trimmed()};
        viagens[r.value(i, 0).toLongLong()] = r.value(i, 2).toDouble();
    }
    if (const auto aviso = edoc_manager::verificaSelecaoFaturamento(linhas, edoc_manager::FamiliaFaturamento::CTe)) {
        core::MessageDlg(*aviso, core::mtWarning, core::mbOK);
        return;
    }
    if (core::MessageDlg(edoc_manager::perguntaDesfazerFaturamentoCTe(), core::mtConfirmation, core::mbYes | core::mbNo) != core::mrYes)
        return;
    habilitarBotoes(false);
    const bool peloRomaneio =
        v_sequencial_romaneio_viagem != 0 && !edoc_manager::viagensFaturadasRomaneio(c, v_sequencial_romaneio_viagem).isEmpty();
    try {
        // The grid's order; each CT-e from its own trip.
        for (const qint64 id : idsMarcados(edoc_manager::FamiliaDocumento::CTe))
            edoc_manager::desfaturarCTe(c, peloRomaneio, viagens[id], double(id));
    } catch (...) {
        habilitarBotoes(true);
        remarcarSelecaoCTe();
        throw;
    }
    core::MessageDlg(QString::fromUtf8("Processamento Concluído!"), core::mtInformation, core::mbOK);
    remarcarSelecaoCTe();
    habilitarBotoes(true);
}

void TF_eDoc::btnAverbarSeguroClick()
{
    if (FSemControle) {
        core::MessageDlg(fs::mensagemAverbacaoSemControle(), core::mtWarning, core::mbOK);
        return;
    }
    RichProgresso->clear();
    exibirLog(QString::fromUtf8(fs::InicioAverbacao), Qt::black);
    gerenciarAverbacaoSeguro(false);
}

void TF_eDoc::gerenciarAverbacaoSeguro(bool aposOperacao)
{
    try {
        selecionarCTe();
        const QList<fs::CTeAverbacao> selecao = fs::cteSelecionadosAverbacao(bancoViagem());
        fs::GerenciadorAverbacao run(bancoViagem(), [this](const QString &texto, const QColor &cor) { exibirLog(texto, cor); });
        run.gerenciarAverbacaoSeguro(selecao, aposOperacao, [this] { consultarStatusCTe(); }, [this] { remarcarSelecaoCTe(); });
    } catch (const std::exception &) {
        exibirLog(core::exceptionMessage(std::current_exception()), Qt::red);
    }
}

void TF_eDoc::remarcarSelecaoCTe()
{
    QSet<qint64> marcados;
    for (const fs::CTeAverbacao &c : fs::cteSelecionadosAverbacao(bancoViagem()))
        marcados.insert(qint64(c.idCte));
    abreLista(edoc_manager::FamiliaDocumento::CTe);
    if (!Q_Cte->Active())
        return;
    Q_Cte->DisableControls();
    const auto volta = qScopeGuard([this] { Q_Cte->EnableControls(); });
    for (Q_Cte->First(); !Q_Cte->Eof(); Q_Cte->Next()) {
        if (!marcados.contains(Q_Cte->FieldByName(QStringLiteral("ID_CTE")).AsInteger()))
            continue;
        Q_Cte->Edit();
        Q_Cte->FieldByName(QStringLiteral("SEL")).SetValue(1);
        Q_Cte->Post();
    }
    Q_Cte->First();
}

} // namespace korva::edoc_server
