// The server-mode console's trips and freight: the cargo-insurance endorsement of the CT-e tab.
#include "edoc_server/windows/U_eDoc.h"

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
