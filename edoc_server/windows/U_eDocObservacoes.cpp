// TF_eDoc's observations: "Observações" of the shipping-list and purchase-order tabs (the first selected invoice's
// observation) and of the MDF-e tab (the selected manifests in typing), both through the observations editor.
#include "edoc_server/windows/U_eDoc.h"

#include "fiscal_services/core/ObservacoesEdoc.h"
#include "fiscal_services/windows/U_eDocObservacao.h"
#include "platform/core/Messages.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"

#include <QBoxLayout>
#include <QPushButton>
#include <QTabWidget>

#include <memory>

namespace korva::edoc_server {

void TF_eDoc::criaControlesObservacoes()
{
    const auto botaoObservacao = [this](const char *nome) {
        auto *b = new QPushButton(QString::fromUtf8("Observações"), Panel4);
        b->setObjectName(QLatin1String(nome));
        b->hide();
        if (auto *linha = qobject_cast<QBoxLayout *>(Panel4->layout()))
            linha->insertWidget(linha->indexOf(btnExportaRomaneioExcel) + 1, b);
        return b;
    };
    btnObservacaoMDFe = botaoObservacao("btnObservacaoMDFe");
    btnObservacoesCompraGado = botaoObservacao("btnObservacoesCompraGado");
    btnObservacoesRomaneio = botaoObservacao("btnObservacoesRomaneio");
    Q_Observacoes = new dataset::Query(this);
    Q_Observacoes->setObjectName(QStringLiteral("Q_Observacoes"));
    Q_Observacoes->SQL().SetText(fiscal_services::SQLObservacoes());
    // Edited in the cache only: the editor writes the text itself onto every selected document.
    Q_Observacoes->SetCachedUpdates(true);
    DS_Observacoes = new dataset::DataSource(Q_Observacoes, this);
    DS_Observacoes->setObjectName(QStringLiteral("DS_Observacoes"));
    connect(btnObservacoesRomaneio, &QPushButton::clicked, this, [this] { core::Guarded([this] { observacoes(); }); });
    connect(btnObservacoesCompraGado, &QPushButton::clicked, this, [this] { core::Guarded([this] { observacoes(); }); });
    connect(btnObservacaoMDFe, &QPushButton::clicked, this, [this] { core::Guarded([this] { btnObservacaoMDFeClick(); }); });
    // Each button only on its own tabs.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] {
        QWidget *frente = PageControl1->currentWidget();
        btnObservacoesRomaneio->setVisible(frente == TabSheetRomaneio);
        btnObservacoesCompraGado->setVisible(frente == TabSheetOrdemCompra);
        btnObservacaoMDFe->setVisible(frente == TabSheetMDFe);
    });
}

void TF_eDoc::abreEditorObservacao(const QString &situacao, const QString &tipo, const std::function<QList<double>()> &mdfe)
{
    auto editor = std::make_unique<fiscal_services::TF_eDocObservacao>(this);
    editor->prc_set_situacaoDocumento(situacao);
    editor->prc_set_tipoObservacao(tipo);
    editor->prc_set_database(Q_Observacoes->Database());
    editor->prc_set_dsObservacoes(DS_Observacoes);
    editor->prc_set_telaEdoc(this);
    editor->selecionarMDFe = mdfe;
    editor->exec();
}

void TF_eDoc::observacoes()
{
    dataset::Query *selecao = selecionarNFe();
    if (const auto aviso = edoc_manager::verificaSelecaoObservacoes(notasDaSelecao(selecao))) {
        core::MessageDlg(*aviso, core::mtWarning, core::mbOK);
        return;
    }
    selecao->First();
    Q_Observacoes->Close();
    Q_Observacoes->ParamByName(QStringLiteral("ID_NOTA_FISCAL")).SetValue(selecao->FieldByName(QStringLiteral("ID_NOTA_FISCAL")).AsFloat());
    Q_Observacoes->ParamByName(QStringLiteral("ID_CTE")).SetValue(QVariant());
    Q_Observacoes->ParamByName(QStringLiteral("ID_MDFE")).SetValue(QVariant());
    Q_Observacoes->Open();
    abreEditorObservacao(selecao->FieldByName(QStringLiteral("SITUACAO")).AsString(),
                         Q_Observacoes->IsEmpty() ? QStringLiteral("ns") : Q_Observacoes->FieldByName(QStringLiteral("TIPO")).AsString(), {});
}

void TF_eDoc::btnObservacaoMDFeClick()
{
    const QList<MDFeSelecionado> selecao = mdfeDaSelecao(selecionarMDFe());
    QStringList situacoes;
    for (const MDFeSelecionado &m : selecao)
        situacoes << m.situacao;
    const QString aviso = fiscal_services::verificaSelecaoObservacoesDocumentos(fiscal_services::TipoObservacao::MDFe, situacoes);
    if (!aviso.isEmpty()) {
        core::MessageDlg(aviso, core::mtWarning, core::mbOK);
        return;
    }
    Q_Observacoes->Close();
    Q_Observacoes->ParamByName(QStringLiteral("ID_NOTA_FISCAL")).SetValue(QVariant());
    Q_Observacoes->ParamByName(QStringLiteral("ID_CTE")).SetValue(QVariant());
    Q_Observacoes->ParamByName(QStringLiteral("ID_MDFE")).SetValue(selecao.first().idMdfe);
    Q_Observacoes->Open();
    abreEditorObservacao(selecao.first().situacao, QStringLiteral("mdf"), [this] {
        QList<double> ids;
        for (const MDFeSelecionado &m : mdfeDaSelecao(selecionarMDFe()))
            ids << m.idMdfe;
        return ids;
    });
}

} // namespace korva::edoc_server
