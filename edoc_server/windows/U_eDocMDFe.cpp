// TF_eDoc's MDF-e tab: its list and grid, the entry point, the selection and its tools, the send, resolve,
// service status and mode on the document-manager server, the shipping-list and trip look-up and the check
// the NF-e and CT-e cancellations ask.
#include "edoc_server/windows/U_eDoc.h"

#include "edoc_manager/core/CamposTx2.h"
#include "edoc_manager/core/DocumentosGerenciador.h"
#include "edoc_manager/core/ParametrosEdoc.h"
#include "edoc_manager/core/TemporizadorConsole.h"
#include "globals/U_KORVA.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"
#include "platform/ui/DBGrid.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTextEdit>

namespace korva::edoc_server {

using namespace korva;
using edoc_manager::FamiliaDocumento;

namespace {

// The key list of the selection (the entry point's manifests are in list 16).
constexpr int ChaveSelecaoMDFe = 1;

// The columns every MDF-e list reads; `sel` is the opening mark.
QString colunasMDFe(const char *sel)
{
    return QStringLiteral(
               "SELECT %1 AS SEL, 'MDF' AS ESPECIE, M.ID_MDFE, M.CODIGO_EMPRESA, M.MODELO_CODIGO_DOCUMENTO, M.SERIE, M.NUMERO_MDFE, M.DATA_EMISSAO, "
               "M.EMITENTE_ID, M.EMITENTE_NOME, M.EMITENTE_CNPJ, M.VEICULO1_PLACA, M.VEICULO2_PLACA, M.VEICULO3_PLACA, M.VEICULO4_PLACA, "
               "M.TOTAL_QUANTIDADE_CTE, M.TOTAL_QUANTIDADE_CT, M.TOTAL_QUANTIDADE_NFE, M.TOTAL_QUANTIDADE_NF, M.TOTAL_VALOR_MERCADORIA_TRANSP, "
               "M.SEQUENCIAL_ROMANEIO, M.ID_CTE_VIAGEM, M.USUARIO_CRIACAO, M.DATA_CRIACAO, M.USUARIO_CANCELAMENTO, M.DATA_CANCELAMENTO, "
               "M.DATA_AUTORIZACAO, M.USUARIO_TRANSMISSAO, M.CHAVE_ACESSO, M.FORMA_EMISSAO, M.SITUACAO_MDFE, M.TIPO_EMITENTE, "
               // E is a closed manifest (for an invoice it would be a rejection).
               "CASE WHEN M.SITUACAO_MDFE = 'E' THEN 'ENCERRADA' ELSE SUBSTR(KORVA_NFE.DESCRICAO_SITUACAO(M.SITUACAO_MDFE, 'NF'), 1, 100) END "
               "AS DESCRICAO_SITUACAO, "
               "CASE WHEN M.FORMA_EMISSAO = 2 THEN 'Contingência' ELSE 'Normal' END AS MODO, "
               "CASE M.TIPO_EMITENTE WHEN 1 THEN 'Prestador de Serviço de Transporte' WHEN 2 THEN 'Transportador de Carga Própria' "
               "WHEN 3 THEN 'Prestador de Serviço de Transporte (CT-e Globalizado)' END AS DESCRICAO_TIPO_EMITENTE, "
               "COALESCE(M.TOTAL_QUANTIDADE_CTE, 0) + COALESCE(M.TOTAL_QUANTIDADE_CT, 0) + COALESCE(M.TOTAL_QUANTIDADE_NFE, 0) + "
               "COALESCE(M.TOTAL_QUANTIDADE_NF, 0) AS TOTAL_QUANTIDADE_DOC, CAST(NULL AS VARCHAR(60)) AS LINHA_DIGITAVEL ")
        .arg(QLatin1String(sel));
}

QString SQLListaMDFe()
{
    return colunasMDFe("1") +
           QStringLiteral("FROM KORVA_FIS.MDFE M WHERE M.ID_MDFE IN (SELECT K.NUMERO FROM KORVA.CLAUSULA_IN K WHERE K.CHAVE = 16) "
                          "AND M.SITUACAO_FECHAMENTO = 'F' ORDER BY M.NUMERO_MDFE");
}

QString SQLMDFeSelecionado()
{
    return colunasMDFe("1") +
           QStringLiteral(", M.NUMERO_PROTOCOLO, M.DATA_AUTORIZACAO AS DATA_HORA_EVENTO, "
                          // What the cancellation dialog reads of an invoice: a manifest has no reader items nor
                          // physical reception.
                          "M.NUMERO_MDFE AS NUMERO_DOCUMENTO, 0 AS SEQUENCIAL_NOTA, 0 AS SEQUENCIAL_PEDIDO, 0 AS QTD_ITENS_LEITOR, "
                          "CAST(NULL AS INTEGER) AS ID_RECEPCAO_PRODUTO, CAST(NULL AS INTEGER) AS SEQUENCIAL_PEDIDO_DESTINO, "
                          "0 AS FINALIZADA_TRANFERENCIA_PEDIDO, CAST(NULL AS VARCHAR(20)) AS BOTAO_TRANFERENCIA_PEDIDO "
                          "FROM KORVA_FIS.MDFE M WHERE M.ID_MDFE IN (SELECT K.NUMERO FROM KORVA.CLAUSULA_IN K WHERE K.CHAVE = 1)");
}

// The MDF-e of the shipping list's master (the list itself without one) and of the trip CT-e.
QString SQLMDFeRomaneioViagem()
{
    return colunasMDFe("0") +
           QStringLiteral("FROM KORVA_FIS.MDFE M WHERE M.SITUACAO_FECHAMENTO = 'F' AND (M.SEQUENCIAL_ROMANEIO = (SELECT COALESCE(R.SEQUENCIAL_ROMANEIO_MESTRE, "
                          "R.SEQUENCIAL_ROMANEIO) FROM KORVA_VEN.ROMANEIO R WHERE R.SEQUENCIAL_ROMANEIO = :sequencial_romaneio) "
                          "OR M.ID_CTE_VIAGEM = :id_cte_viagem) ORDER BY M.NUMERO_MDFE");
}

} // namespace

void TF_eDoc::criaControlesMDFe()
{
    Q_MDFe->SQL().SetText(SQLListaMDFe());
    DBGridMDFe->ClearColumns();
    struct Coluna
    {
        const char *campo, *titulo;
        int largura;
        bool visivel;
    };
    for (const Coluna &c : std::initializer_list<Coluna>{{"SEL", "Sel.", 40, true},
                                                         {"MODELO_CODIGO_DOCUMENTO", "Mod", 40, true},
                                                         {"ESPECIE", "Esp", 40, true},
                                                         {"SERIE", "Série", 45, true},
                                                         {"NUMERO_MDFE", "Documento", 80, true},
                                                         {"ID_MDFE", "MDFe", 60, false},
                                                         {"DESCRICAO_SITUACAO", "Situação", 110, true},
                                                         {"MODO", "Modo", 90, true},
                                                         {"DESCRICAO_TIPO_EMITENTE", "Tipo MDFe", 200, true},
                                                         {"EMITENTE_ID", "Emitente", 60, false},
                                                         {"EMITENTE_NOME", "Emitente", 200, true},
                                                         {"VEICULO1_PLACA", "Placa", 80, true},
                                                         {"DATA_EMISSAO", "Emissão", 90, true},
                                                         {"TOTAL_VALOR_MERCADORIA_TRANSP", "Valor Carga", 100, true},
                                                         {"USUARIO_CRIACAO", "Usuário Criação", 110, true},
                                                         {"TOTAL_QUANTIDADE_DOC", "Qtd Doc.", 70, true},
                                                         {"USUARIO_CANCELAMENTO", "Usuário Cancelamento", 130, true},
                                                         {"DATA_CANCELAMENTO", "Data Cancelamento", 120, true},
                                                         {"CHAVE_ACESSO", "Chave Acesso", 330, true}}) {
        ui::GridColumn g;
        g.FieldName = QLatin1String(c.campo);
        g.Title = QString::fromUtf8(c.titulo);
        g.Width = c.largura;
        g.Visible = c.visivel;
        g.ReadOnly = QLatin1String(c.campo) != QLatin1String("SEL");
        if (!g.ReadOnly)
            g.PickList = {{1, QStringLiteral("Sim")}, {0, QString::fromUtf8("Não")}};
        DBGridMDFe->AddColumn(g);
    }
    Q_MDFeSelecionado = new dataset::Query(this);
    Q_MDFeSelecionado->setObjectName(QStringLiteral("Q_MDFeSelecionado"));
    Q_MDFeSelecionado->SQL().SetText(SQLMDFeSelecionado());
    // The cancellation dialog writes its work columns in the cache only; nothing is written back.
    Q_MDFeSelecionado->SetCachedUpdates(true);
    Q_MDFeDocumentos = new dataset::Query(this);
    Q_MDFeDocumentos->setObjectName(QStringLiteral("Q_MDFeDocumentos"));
    Q_MDFeDocumentos->SQL().SetText(QStringLiteral(
        "SELECT M.ID_MDFE, M.SITUACAO_MDFE, SUBSTR(KORVA_NFE.DESCRICAO_SITUACAO(M.SITUACAO_MDFE, 'NF'), 1, 100) AS DESCRICAO_SITUACAO "
        "FROM KORVA_FIS.MDFE M WHERE M.ID_MDFE IN (SELECT D.ID_MDFE FROM KORVA_FIS.MDFE_DOCUMENTO D "
        "WHERE (:ID_CTE = 0 AND D.ID_NOTA_FISCAL = :ID_NOTA_FISCAL) OR (:ID_NOTA_FISCAL = 0 AND D.ID_CTE = :ID_CTE)) ORDER BY M.ID_MDFE"));
}

bool TF_eDoc::abaMDFeAtiva() const
{
    return PageControl1->isTabVisible(PageControl1->indexOf(TabSheetMDFe)) && PageControl1->currentWidget() == TabSheetMDFe;
}

void TF_eDoc::carregarModosMDFe()
{
    comboModo->clear();
    const QStringList modos = edoc_server::carregarModosMDFe();
    for (int i = 0; i < modos.size(); ++i)
        comboModo->addItem(modos.at(i), i == 0 ? 1 : 2);
}

FormaEmissaoMDFe TF_eDoc::formaEmissaoMDFe() const
{
    return lerFormaEmissaoMDFe(comboModo->currentIndex(), ComboBoxMotivoContingencia->currentText());
}

void TF_eDoc::gerenciarMDFe()
{
    restauraQuadro();
    for (QWidget *aba : {TabSheetCTe, TabSheetOrdemCompra, TabSheetRomaneio, TabSheetNFe})
        PageControl1->setTabVisible(PageControl1->indexOf(aba), false);
    Panel4->show();
    for (QPushButton *b : {btnEncerra, btnInserirCondutor, btnPreview, btnExportaXml})
        b->show();
    for (QPushButton *b : {btnInutiliza, btnDocumentos, btnTermoCompromisso, btnCertificados, btnComprovantes, btnDesfazer})
        if (b)
            b->hide();
    lblImpressao->setText(QStringLiteral("DAMDFE"));
    Q_MDFe->Close();
    Q_MDFe->SQL().SetText(SQLListaMDFe());
    Q_MDFe->Open();
    if (dataset::Field *valor = Q_MDFe->FindField(QStringLiteral("TOTAL_VALOR_MERCADORIA_TRANSP")))
        valor->SetDisplayFormat(QStringLiteral("#,0.00"));
    if (dataset::Field *quantidade = Q_MDFe->FindField(QStringLiteral("TOTAL_QUANTIDADE_DOC")))
        quantidade->SetDisplayFormat(QStringLiteral("#,0"));
    if (Q_MDFe->IsEmpty()) {
        core::MessageDlg(edoc_manager::MensagemNenhumDocumentoProprio(), core::mtWarning, core::mbOK);
        return;
    }
    carregaParametrosEmpresa(Q_MDFe->FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsFloat());
    configurarClienteManager(Q_MDFe->FieldByName(QStringLiteral("EMITENTE_CNPJ")).Value());
    if (m_cliente.configurado())
        VerificaVencimentoCertificado(QStringLiteral("mdfe"));
    carregarMotivosContingencia(Q_Parametros->IsEmpty() ? QString() : Q_Parametros->FieldByName(QStringLiteral("EDOC_MOTIVOS_CONTINGENCIA")).AsString());
    carregarModosMDFe();
    exibeSomente(TabSheetMDFe);
}

dataset::Query *TF_eDoc::selecionarMDFe()
{
    QList<qint64> ids;
    if (Q_MDFe->Active()) {
        if (Q_MDFe->State() != dataset::dsBrowse)
            Q_MDFe->Post();
        // The rows the list shows (its filter applies), in their order.
        Q_MDFe->DisableControls();
        const auto volta = qScopeGuard([this] { Q_MDFe->EnableControls(); });
        const int posicao = Q_MDFe->RecNo();
        for (Q_MDFe->First(); !Q_MDFe->Eof(); Q_MDFe->Next())
            if (Q_MDFe->FieldByName(QStringLiteral("SEL")).AsString() == QLatin1String("1"))
                ids << Q_MDFe->FieldByName(QStringLiteral("ID_MDFE")).AsString().toLongLong();
        Q_MDFe->SetRecNo(posicao);
    }
    edoc_manager::GravaSelecao(conexao(), ChaveSelecaoMDFe, ids);
    Q_MDFeSelecionado->Close();
    Q_MDFeSelecionado->Open();
    return Q_MDFeSelecionado;
}

void TF_eDoc::marcarSelecaoMDFe(int valor)
{
    // The marks not yet used are discarded first: the list is read again.
    if (!Q_MDFe->Active())
        return;
    Q_MDFe->Close();
    Q_MDFe->Open();
    alteraSelecao([valor](int) { return valor; });
}

void TF_eDoc::inverterSelecaoMDFe()
{
    alteraSelecao([](int atual) { return atual == 1 ? 0 : 1; });
}

QList<MDFeSelecionado> TF_eDoc::mdfeDaSelecao(dataset::Query *selecao)
{
    (void)selecao;
    return lerMDFeSelecionados(conexao());
}

EnvioMDFe TF_eDoc::envioMDFe()
{
    edoc_manager::ContextoTx2MDFe contexto;
    const QString ambiente = lblAmbiente->text() == QLatin1String("-") ? QString() : lblAmbiente->text();
    contexto.ambiente = edoc_manager::LetraAmbiente(ambiente);
    contexto.codigoCsrt = edoc_manager::CodigoCSRTConfigurado();
    return EnvioMDFe(conexao(), m_cliente, formaEmissaoMDFe(), contexto, [this](const QString &texto, const QColor &cor) { exibirLog(texto, cor); });
}

void TF_eDoc::enviarMDFe(dataset::Query *selecao)
{
    const QList<MDFeSelecionado> mdfes = mdfeDaSelecao(selecao);
    // The invoices of the shipping list of the manifest in front.
    if (!mdfes.isEmpty()) {
        const int atual = selecao && selecao->Active() && !selecao->IsEmpty() ? selecao->FieldByName(QStringLiteral("ID_MDFE")).AsInteger() : 0;
        const auto frente = std::find_if(mdfes.cbegin(), mdfes.cend(), [atual](const MDFeSelecionado &m) { return m.idMdfe == atual; });
        const QString aviso = verificarNotasMDFe(conexao(), frente == mdfes.cend() ? mdfes.first() : *frente);
        if (!aviso.isEmpty()) {
            core::MessageDlg(aviso, core::mtWarning, core::mbOK);
            core::Abort();
        }
    }
    const FormaEmissaoMDFe forma = formaEmissaoMDFe();
    recusaSeHouver(verificaSelecaoEnvioMDFe(conexao(), mdfes, QLatin1Char('E'), forma));
    try {
        if (!mdfes.isEmpty())
            consultarStatusMDFe();
        RichProgresso->clear();
        EnvioMDFe envio = envioMDFe();
        envio.enviarLoteMDFe(mdfes);
        exibirLog(QString(), Qt::black);
        remarcarSelecaoMDFe(selecao);
    } catch (const RecusaOperacao &e) {
        remarcarSelecaoMDFe(selecao);
        exibirLog(e.message(), Qt::red);
    } catch (const std::exception &) {
        remarcarSelecaoMDFe(selecao);
        exibirLog(core::exceptionMessage(std::current_exception()), Qt::red);
    }
}

void TF_eDoc::resolverMDFeFacade(dataset::Query *selecao)
{
    RichProgresso->clear();
    const FormaEmissaoMDFe forma = formaEmissaoMDFe();
    if (forma.codigo != 1) {
        core::MessageDlg(QString::fromUtf8("Atenção! Somente é possível utilizar o Resolve no modo Normal!"), core::mtWarning, core::mbOK);
        return;
    }
    const QList<MDFeSelecionado> mdfes = mdfeDaSelecao(selecao);
    recusaSeHouver(verificaSelecaoEnvioMDFe(conexao(), mdfes, QLatin1Char('R'), forma));
    try {
        if (!mdfes.isEmpty())
            consultarStatusMDFe();
        EnvioMDFe envio = envioMDFe();
        envio.resolverMDFes(mdfes);
        remarcarSelecaoMDFe(selecao);
    } catch (const std::exception &) {
        remarcarSelecaoMDFe(selecao);
        exibirLog(core::exceptionMessage(std::current_exception()), Qt::red);
    }
}

void TF_eDoc::remarcarSelecaoMDFe(dataset::Query *selecao)
{
    // Only the list is read again: whatever the connection has open belongs to whoever opened it and is
    // neither committed nor rolled back here.
    try {
        const QList<MDFeSelecionado> mdfes = mdfeDaSelecao(selecao);
        Q_MDFe->DisableControls();
        const auto volta = qScopeGuard([this] { Q_MDFe->EnableControls(); });
        Q_MDFe->Close();
        Q_MDFe->Open();
        try {
            for (const MDFeSelecionado &m : mdfes) {
                if (!Q_MDFe->Locate(QStringLiteral("ID_MDFE"), QVariant(m.idMdfe)))
                    continue;
                Q_MDFe->Edit();
                Q_MDFe->FieldByName(QStringLiteral("SEL")).SetValue(1);
                Q_MDFe->Post();
            }
        } catch (const std::exception &) {
            // A row that cannot be marked ends the marking.
        }
        Q_MDFe->First();
    } catch (const std::exception &) {
        exibirLog(core::exceptionMessage(std::current_exception()), Qt::black);
    }
}

void TF_eDoc::consultarStatusMDFe()
{
    if (!btnAtualizaStatus->isEnabled())
        return;
    btnAtualizaStatus->setEnabled(false);
    auto volta = qScopeGuard([this] { aguardaAtualizaStatus(); });
    exibirLog(QString::fromUtf8("Consultando Status do Serviço..."), Qt::black);
    const QString resposta = m_cliente.get(QStringLiteral("mdfe/status"));
    if (exibeCertificadoVencido(resposta)) {
        volta.dismiss();
        return;
    }
    edoc_manager::validaException(resposta, m_cliente.delimitador());
    const StatusMDFe status = validarStatusMDFe(resposta);
    lblAmbiente->setText(status.ambiente);
    if (comboModo->count() != 2)
        carregarModosMDFe();
    comboModo->setCurrentIndex(status.item);
    GroupBoxMotivoContingencia->setVisible(status.item == 1);
    lblSefaz->setText(status.sefaz);
    RichProgresso->clear();
}

void TF_eDoc::alterarModoMDFe(const QString &descricao)
{
    RichProgresso->clear();
    try {
        EnvioMDFe envio = envioMDFe();
        const QString mensagem = envio.alterarModoMDFe(descricao);
        GroupBoxMotivoContingencia->setVisible(descricao.toUpper() != QLatin1String("NORMAL"));
        core::MessageDlg(mensagem, core::mtInformation, core::mbOK);
    } catch (const core::Error &e) {
        exibirLog(e.message(), Qt::red);
        core::MessageDlg(QStringLiteral("Problemas ao alterar Modo! Verifique a mensagem em vermelho no campo Progresso!\r") + e.message(), core::mtError,
                         core::mbOK);
        try {
            consultarStatusMDFe();
        } catch (const std::exception &) {
            exibirLog(core::exceptionMessage(std::current_exception()), Qt::red);
        }
    }
}

bool TF_eDoc::verificarMDFeViagem(int sequencialRomaneio, int idCteViagem)
{
    const QVariant achou = conexao().scalar(
        QStringLiteral("SELECT M.ID_MDFE FROM KORVA_FIS.MDFE M WHERE M.SEQUENCIAL_ROMANEIO = (SELECT COALESCE(R.SEQUENCIAL_ROMANEIO_MESTRE, "
                       "R.SEQUENCIAL_ROMANEIO) FROM KORVA_VEN.ROMANEIO R WHERE R.SEQUENCIAL_ROMANEIO = :ROMANEIO) OR M.ID_CTE_VIAGEM = :VIAGEM"),
        {{QStringLiteral("ROMANEIO"), sequencialRomaneio}, {QStringLiteral("VIAGEM"), idCteViagem}});
    if (achou.isNull())
        return false;
    habilitaEdocViagem(sequencialRomaneio, idCteViagem);
    return true;
}

void TF_eDoc::habilitaEdocViagem(int sequencial_romaneio, int id_cte_viagem)
{
    Q_MDFe->Close();
    Q_MDFe->SQL().SetText(SQLMDFeRomaneioViagem());
    Q_MDFe->ParamByName(QStringLiteral("sequencial_romaneio")).SetValue(sequencial_romaneio);
    Q_MDFe->ParamByName(QStringLiteral("id_cte_viagem")).SetValue(id_cte_viagem);
    Q_MDFe->Open();
    if (!Q_MDFe->IsEmpty())
        PageControl1->setTabVisible(PageControl1->indexOf(TabSheetMDFe), true);
}

void TF_eDoc::Q_ViagemAfterScroll(int idCteViagem)
{
    if (PageControl1->isTabVisible(PageControl1->indexOf(TabSheetRomaneio)))
        return;
    if (idCteViagem == v_sequencial_viagem_selecionada)
        return;
    v_sequencial_viagem_selecionada = idCteViagem;
    verificarMDFeViagem(0, idCteViagem);
}

bool TF_eDoc::mdfeDocumentoAtivo(int id_cte, int id_nota_fiscal)
{
    Q_MDFeDocumentos->Close();
    Q_MDFeDocumentos->ParamByName(QStringLiteral("ID_NOTA_FISCAL")).SetValue(id_nota_fiscal);
    Q_MDFeDocumentos->ParamByName(QStringLiteral("ID_CTE")).SetValue(id_cte);
    Q_MDFeDocumentos->Open();
    if (Q_MDFeDocumentos->IsEmpty())
        return false;
    const QString situacao = Q_MDFeDocumentos->FieldByName(QStringLiteral("SITUACAO_MDFE")).AsString();
    return situacao != QLatin1String("D") && situacao != QLatin1String("C");
}

} // namespace korva::edoc_server
