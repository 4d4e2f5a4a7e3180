// The server-mode console's company CT-e: the entry points, the CT-e mode box, "Envia", "Resolve", "Atualiza",
// the mode change and the mode read when the window shows.
#include "edoc_server/windows/U_eDoc.h"

#include "edoc_manager/core/CamposTx2.h"
#include "edoc_manager/core/ConsultasEdoc.h"
#include "edoc_manager/core/DocumentosGerenciador.h"
#include "edoc_manager/core/GerenciaCTeViagem.h"
#include "edoc_manager/core/MensagemManager.h"
#include "globals/ErroRotina.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"

#include <QComboBox>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextDocument>
#include <QTextOption>
#include <QToolButton>

namespace korva::edoc_server {

namespace em = korva::edoc_manager;
using em::FamiliaDocumento;

// A CT-e page that is current but whose tab is hidden still gives false. TabSheetViagem is tested
// for null before the comparison, since with no page current both pointers would be null and would
// match.
bool TF_eDoc::abaCTeNaFrente() const
{
    QWidget *frente = PageControl1->currentWidget();
    return (frente == TabSheetCTe || (TabSheetViagem && frente == TabSheetViagem)) && PageControl1->isTabVisible(PageControl1->indexOf(frente));
}

// Each entry carries the mode code as item data, but other methods here rely on position: index 1
// is the contingency entry that shows the reason box. Reordering modosCTe() would break them.
void TF_eDoc::carregarModosCTe()
{
    comboModo->clear();
    for (const ModoEmissao &m : modosCTe())
        comboModo->addItem(m.descricao, m.codigo);
    marcaFSDA();
}

FormaEmissaoAtual TF_eDoc::formaEmissaoSelecionadaCTe() const
{
    return edoc_server::formaEmissaoSelecionadaCTe(comboModo->currentIndex(), ComboBoxMotivoContingencia->currentText());
}

// The list is opened before anything else is loaded, so when abreLista returns false the method
// leaves with the company parameters, the modes and the current tab as they were.
void TF_eDoc::gerenciarCTe()
{
    restauraQuadro();
    // The CT-e the caller put in key list 15, the ones still to send marked.
    Q_Cte->Close();
    Q_Cte->SQL().SetText(em::SQLCteDaLista());
    if (!abreLista(FamiliaDocumento::CTe)) {
        core::MessageDlg(em::MensagemNenhumDocumentoProprio(), core::mtWarning, core::mbOK);
        return;
    }
    carregaParametrosEmpresa(codigoEmpresa());
    preparaEmissao();
    carregarModosCTe();
    lblImpressao->setText(QStringLiteral("DACTE"));
    // From here on a post on Q_Cte runs the marking handler, including the Post that
    // cteSelecionados makes itself.
    Q_Cte->AfterPost = [this](dataset::DataSet &) { cxGridDBTCTeAvulsoSelPropertiesEditValueChanged(); };
    PageControl1->setCurrentWidget(TabSheetCTe);
    exibeAba(FamiliaDocumento::CTe);
}

QList<CTeSelecionado> TF_eDoc::cteSelecionados()
{
    // The grid's order of the marked rows: layout 4.00 sends them in it.
    QStringList ordem;
    dataset::Query *lista = listaCTeNaFrente();
    if (lista->Active()) {
        // A row still being edited is posted first, so that a mark just ticked is counted by the
        // scan below.
        if (lista->State() != dataset::dsBrowse)
            lista->Post();
        // The scan moves the dataset's own cursor. Controls stay detached until the record number
        // is restored, so the grid does not follow it. With rows 12 (marked), 7 (unmarked) and 30
        // (marked), ordem becomes 12, 30.
        lista->DisableControls();
        const int posicao = lista->RecNo();
        for (lista->First(); !lista->Eof(); lista->Next())
            if (lista->FieldByName(QStringLiteral("SEL")).AsInteger() == 1)
                ordem << lista->FieldByName(QStringLiteral("NUMERO_DOCUMENTO")).AsString();
        lista->SetRecNo(posicao);
        lista->EnableControls();
    }
    selecionarCTe();
    // The scan supplies only the order; the documents themselves come from cteDaSelecao through
    // the connection. A closed list passes an empty order.
    return cteDaSelecao(conexao(), ordem);
}

// Builds a new sender on each call, so the emission mode is read from the boxes and the layout
// version from the database at that moment. The log callback holds this window's pointer, so the
// sender must not outlive the window.
EnvioCTe TF_eDoc::envioCTe()
{
    em::ContextoTx2CTe contexto;
    contexto.codigoCsrt = em::CodigoCSRTConfigurado();
    const QString versao = conexao()
                               .scalar(QStringLiteral("SELECT VERSAO_CTE_MODAL FROM KORVA_NFE.PARAMETROS WHERE CODIGO_EMPRESA = :EMPRESA"),
                                       db::Params{}.set(QStringLiteral("EMPRESA"), codigoEmpresa(), db::ParamType::Float))
                               .toString();
    return EnvioCTe(conexao(), m_cliente, formaEmissaoSelecionadaCTe(), versao, contexto,
                    [this](const QString &texto, const QColor &cor) { exibirLog(texto, cor); });
}

void TF_eDoc::enviarCTe(const QList<CTeSelecionado> &selecao)
{
    const FormaEmissaoAtual modo = formaEmissaoSelecionadaCTe();
    // From the trip tab: not while an NF-e of the trip is not authorised.
    QString notasNaoAutorizadas;
    if (TabSheetViagem && PageControl1->currentWidget() == TabSheetViagem) {
        QList<double> ids;
        for (const CTeSelecionado &s : selecao)
            ids << s.idCte;
        notasNaoAutorizadas = em::notasNaoAutorizadasDosCTe(conexao(), ids);
    }
    // This check stands before the try, so what it raises goes to the caller instead of being
    // written to the progress log.
    recusaSeHouver(verificaSelecaoEnvioCTe(selecao, QStringLiteral("E"), modo.codigo, modo.motivo, notasNaoAutorizadas));
    try {
        // The status query may move the mode box, and envioCTe reads its mode from that box, so
        // the sender is built only afterwards.
        if (!selecao.isEmpty())
            consultarStatusCTe();
        RichProgresso->clear();
        EnvioCTe envio = envioCTe();
        envio.enviarLoteCTe(selecao);
        exibirLog(QString(), Qt::black);
    } catch (const RecusaOperacao &e) {
        core::MessageDlg(e.message(), e.erro() ? core::mtError : core::mtWarning, core::mbOK);
        // Abort leaves the method, so neither the insurance step nor the reopening of the list
        // runs. Failures caught by the next handler are only logged, and both steps still follow.
        core::Abort();
    } catch (const std::exception &) {
        exibirLog(core::exceptionMessage(std::current_exception()), Qt::red);
    }
    // The cargo insurance of the CT-e sent, and the cancellations still pending at the insurer.
    if (!selecao.isEmpty())
        gerenciarAverbacaoSeguro(true);
    reabreListaCTe();
}

void TF_eDoc::resolverCTeFacade(const QList<CTeSelecionado> &selecao)
{
    RichProgresso->clear();
    const FormaEmissaoAtual modo = formaEmissaoSelecionadaCTe();
    // Any mode code other than 1 stops here, before the selection is checked or the status
    // queried.
    if (modo.codigo != 1) {
        core::MessageDlg(QString::fromUtf8("Atenção! Somente é possível utilizar o Resolve no modo Normal!"), core::mtWarning, core::mbOK);
        return;
    }
    recusaSeHouver(verificaSelecaoEnvioCTe(selecao, QStringLiteral("R"), modo.codigo, modo.motivo));
    try {
        if (!selecao.isEmpty())
            consultarStatusCTe();
        EnvioCTe envio = envioCTe();
        envio.resolverCTes(selecao);
    } catch (const std::exception &) {
        exibirLog(core::exceptionMessage(std::current_exception()), Qt::red);
    }
    if (!selecao.isEmpty())
        gerenciarAverbacaoSeguro(true);
    reabreListaCTe();
}

void TF_eDoc::consultarStatusCTe()
{
    // The button's enabled state doubles as a guard: while it is off, calls from sending,
    // resolving or a mode change return without querying.
    if (!btnAtualizaStatus->isEnabled())
        return;
    btnAtualizaStatus->setEnabled(false);
    bool vencido = false;
    const QString resposta = envioCTe().consultarStatusCTe(vencido);
    // An expired certificate keeps the button off: only the next enabling of the operations brings it back.
    if (verificaCertificadoVencido(resposta))
        return;
    const StatusCTe status = validarStatusCTe(resposta);
    lblAmbiente->setText(status.textos.ambiente);
    // An item outside the box leaves the mode alone: with two entries, 0 and 1 are applied, -1 and
    // 2 ignored. The index is then read back from the box, so m_modoAnterior is right in both
    // cases.
    if (status.item >= 0 && status.item < comboModo->count())
        comboModo->setCurrentIndex(status.item);
    m_modoAnterior = comboModo->currentIndex();
    GroupBoxMotivoContingencia->setVisible(comboModo->currentIndex() == 1);
    lblScan->setText(status.textos.scan);
    lblSefaz->setText(status.textos.sefaz);
    RichProgresso->clear();
    aguardaAtualizaStatus();
}

void TF_eDoc::alterarModoCTe(const QString &descricao)
{
    RichProgresso->clear();
    try {
        EnvioCTe envio = envioCTe();
        exibirLog(envio.alterarModoCTe(descricao), Qt::black);
        if (comboModo->currentIndex() != 1)
            consultarStatusCTe();
        // The comparison ignores case, so "fs-da" also shows the reason box.
        const bool fsda = descricao.toUpper() == QLatin1String("FS-DA");
        GroupBoxMotivoContingencia->setVisible(fsda);
        // Only FS-DA asks for a reason here (the NF-e asks it of every contingency).
        const QString mensagem = fsda ? mensagemModoAlterado(descricao) : QString(QString::fromUtf8("Modo de Emissão alterado com sucesso para ") + descricao);
        core::MessageDlg(mensagem, core::mtInformation, core::mbOK);
    } catch (const core::Error &e) {
        exibirLog(e.message(), Qt::red);
        core::MessageDlg(QStringLiteral("Problemas ao alterar Modo! Verifique a mensagem em vermelho no campo Progresso!\r") +
                             edoc_manager::mensagemDoManager(e.message()), core::mtError,
                         core::mbOK);
    }
}

QString TF_eDoc::retornaModoCTe()
{
    const QString resposta = m_cliente.get(QStringLiteral("cte/modo?getconfig"));
    em::validaException(resposta, m_cliente.delimitador());
    const ModoCTe modo = lerModoCTe(resposta);
    // In normal mode the method returns without touching the mode box or the environment label;
    // only contingency sets them.
    if (!modo.contingencia) {
        exibirFalhaComunicacao(false, QString());
        return QStringLiteral("NORMAL");
    }
    lblAmbiente->setText(modo.ambiente);
    // Index 1 exists only with at least two entries; a shorter box keeps its current index.
    if (comboModo->count() > 1)
        comboModo->setCurrentIndex(1);
    m_modoAnterior = comboModo->currentIndex();
    GroupBoxMotivoContingencia->setVisible(true);
    exibirFalhaComunicacao(false, QString());
    return QStringLiteral("CONTINGENCIA");
}

// The failure panel and the two working groups are never switched on together: exibir picks one
// side. The text's length affects only its look: 99 characters are still large, bold and centred,
// 100 become small and left-aligned.
void TF_eDoc::exibirFalhaComunicacao(bool exibir, const QString &texto)
{
    QFont fonte = MemoMensagemFalhaComunicacao->font();
    if (texto.size() > 99) {
        fonte.setPointSize(8);
        fonte.setBold(false);
        MemoMensagemFalhaComunicacao->setPlainText(texto);
    } else {
        // Large and centred; the panel is too low here for the blank lines that used to centre it.
        fonte.setPointSize(12);
        fonte.setBold(true);
        MemoMensagemFalhaComunicacao->setPlainText(texto);
    }
    MemoMensagemFalhaComunicacao->setFont(fonte);
    // Repeats the length limit tested above; the two must change together, or font and alignment
    // would disagree.
    MemoMensagemFalhaComunicacao->document()->setDefaultTextOption(QTextOption(texto.size() > 99 ? Qt::AlignLeft : Qt::AlignHCenter));
    pnlStatusComunicacaoManager->setVisible(exibir);
    habilitarBotoes(!exibir, exibir);
    GroupBoxProgresso->setVisible(!exibir);
    GroupBoxEdoc->setVisible(!exibir);
}

bool TF_eDoc::verificaCertificadoVencido(const QString &resposta)
{
    const QString aviso = avisoCertificadoVencido(resposta);
    // The status query that asks has switched its own button already: hiding the panel leaves it so.
    const bool statusHabilitado = btnAtualizaStatus->isEnabled();
    exibirFalhaComunicacao(!aviso.isEmpty(), aviso);
    // Both conditions are needed: a warning turns the button off whatever its state, and without
    // one a button that was already off stays off.
    btnAtualizaStatus->setEnabled(aviso.isEmpty() && statusHabilitado);
    return !aviso.isEmpty();
}

// Also reached through the AfterPost handler that gerenciarCTe installs, and it always works on
// Q_Cte, whichever CT-e tab is in front.
void TF_eDoc::cxGridDBTCTeAvulsoSelPropertiesEditValueChanged()
{
    marcacaoCTeAlterada(Q_Cte);
}

} // namespace korva::edoc_server
