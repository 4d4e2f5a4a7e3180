/*
 * Previews or prints the transport documents of the CT-e that a manager has put in a key list.
 * gravaCTeSelecionados fills that list, so it has to run before the window is shown: FormShow
 * reads the document rows once and ticks the boxes from them. Both buttons end in saida, which
 * checks the choice, puts each contract or declaration row's CT-e in a second key list and hands
 * the row to mesclaLinha. The freight letter and fuel supply are not merged here but left to the
 * manager's own callbacks.
 */
#include "fiscal_services/windows/U_eDocImpressaoDocumentos.h"

#include "fiscal_services/core/ModeloDocumento.h"
#include "fiscal_services/windows/SaidaDocumentos.h"
#include "globals/U_KORVA.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/db/Database.h"
#include "platform/reports/Report.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QToolButton>

using namespace korva::core;

namespace korva::fiscal_services {

namespace {

const QString kAdvertencia = QStringLiteral(".:: Advertência ::.");

db::Connection &conexao()
{
    return conexaoModelos();
}

} // namespace

// The list is emptied first, so an empty selection leaves it empty instead of keeping the previous
// choice. The walk stops at Eof and does not put the cursor back, so a caller that needs its
// current row must restore it.
void gravaCTeSelecionados(dataset::Query &selecao)
{
    globals::LimpaClausulaIn(ChaveCTeSelecionados);
    for (selecao.First(); !selecao.Eof(); selecao.Next())
        globals::InsereClausulaIn(ChaveCTeSelecionados, int(selecao.FieldByName(QStringLiteral("ID_CTE")).AsInteger()));
}

TF_eDocImpressaoDocumentos::TF_eDocImpressaoDocumentos(RelatoriosGerenciador relatorios, QWidget *parent)
    : TF_Print_Form5(parent), m_relatorios(std::move(relatorios))
{
    setObjectName(QStringLiteral("F_eDocImpressaoDocumentos"));
    setWindowTitle(QStringLiteral("Impressão de Documentos"));
    // Merged files go to the window's own QTemporaryDir, which deletes its contents when the
    // window is destroyed.
    DiretorioTemp = m_pasta.path();
    const auto caixa = [this](const char *nome, const QString &texto) {
        auto *c = new QCheckBox(texto, Client);
        c->setObjectName(QString::fromLatin1(nome));
        return c;
    };
    chkContrato = caixa("chkContrato", QStringLiteral("Contrato Prestação Serviço"));
    chkDeclaracao = caixa("chkDeclaracao", QStringLiteral("Declaração"));
    chkCartaFrete = caixa("chkCartaFrete", QStringLiteral("Carta Frete"));
    chkAbastecimento = caixa("chkAbastecimento", QStringLiteral("Abastecimento Viagem"));
    auto *grade = new QGridLayout(Client);
    grade->addWidget(chkContrato, 0, 0);
    grade->addWidget(chkDeclaracao, 0, 1);
    grade->addWidget(chkCartaFrete, 1, 0);
    grade->addWidget(chkAbastecimento, 1, 1);
    grade->setRowStretch(2, 1);
    resize(430, 160);
}

void TF_eDocImpressaoDocumentos::FormShow()
{
    TF_Print_Form5::FormShow();
    m_documentos = documentosTransporte(conexao(), globals::UsuarioAtual());
    // Reset on every show, so a box opens up only when the fresh list has a row of its type. Rows
    // CO, CO and DE leave contract and declaration ticked and the other two grey.
    for (QCheckBox *c : {chkContrato, chkDeclaracao, chkCartaFrete, chkAbastecimento}) {
        c->setEnabled(false);
        c->setChecked(false);
    }
    for (const DocumentoTransporte &d : m_documentos) {
        // Any type other than CO, DE and CA lands on fuel supply, so a new type code needs its own
        // branch here.
        QCheckBox *c = d.tipo == QLatin1String("CO")   ? chkContrato
                       : d.tipo == QLatin1String("DE") ? chkDeclaracao
                       : d.tipo == QLatin1String("CA") ? chkCartaFrete
                                                       : chkAbastecimento;
        c->setEnabled(true);
        c->setChecked(true);
    }
    Software = DetectaEditorTexto();
}

void TF_eDocImpressaoDocumentos::B_VisualizaClick(QObject *Sender)
{
    TF_Print_Form5::B_VisualizaClick(Sender);
    saida(false);
}

void TF_eDocImpressaoDocumentos::B_ImprimeClick(QObject *)
{
    saida(true);
}

// Turns one row into output. A report model is previewed or printed straight away; any other model
// is merged into files, which are printed at once or gathered in m_abertos for saida to show after
// its loop.
void TF_eDocImpressaoDocumentos::mesclaLinha(const DocumentoTransporte &linha, bool imprimir)
{
    ModeloDocumento modelo;
    modelo.id = linha.idModelo;
    modelo.tipo = linha.tipoDocumento;
    modelo.nomeArquivo = linha.nomeArquivo;
    modelo.modelo = linha.modelo;
    FontesDados fontes(this, PrefixoConsultaTransporte);
    fontes.cria(conexao(), linha.idModelo, false);
    if (modelo.relatorio()) {
        // Declared after fontes, so the report is destroyed before the data sources it was built
        // on.
        const std::unique_ptr<reports::Report> relatorio = relatorioDoModelo(modelo, fontes);
        if (!imprimir) {
            Preview(B_Visualiza, relatorio.get());
            return;
        }
        QString erro;
        // A print failure leaves saida's loop too, so later rows, the manager's reports and the
        // closing message are skipped.
        if (!relatorio->PrintTo(PrintDialog1, &erro))
            throw core::Exception(QStringLiteral("Não foi possível imprimir o relatório: ") + erro);
        return;
    }
    // Asked before the merge, so no files are produced that could not be printed. The return gives
    // up this row only.
    if (imprimir && !podeImprimirDocumentos(Software))
        return;
    const auto arquivos = mesclaOuAvisa(modelo, DiretorioTemp, fontes, false);
    if (!arquivos)
        return;
    if (imprimir)
        imprimeDocumentos(*arquivos, filaDaImpressora(PrintDialog1), 1);
    else
        m_abertos << *arquivos;
}

void TF_eDocImpressaoDocumentos::saida(bool imprimir)
{
    if (!chkContrato->isChecked() && !chkDeclaracao->isChecked() && !chkCartaFrete->isChecked() && !chkAbastecimento->isChecked()) {
        MessageDlg(QStringLiteral("É Necessário Informar um Tipo de Documento!"), mtWarning, mbOK);
        Abort();
    }
    // A CT-e in normal emission that is not authorized stops everything, freight letter and fuel supply too.
    if (const auto recusa = cteNaoAutorizado(m_documentos)) {
        MessageDlg(*recusa, mtWarning, mbOK);
        Abort();
    }
    m_abertos.clear();
    if (chkContrato->isChecked() || chkDeclaracao->isChecked()) {
        cont = 0;
        for (const DocumentoTransporte &linha : m_documentos) {
            // With only the declaration ticked, rows CO, DE and CA merge just the DE row and cont
            // ends at 1.
            if (!((linha.tipo == QLatin1String("CO") && chkContrato->isChecked())
                  || (linha.tipo == QLatin1String("DE") && chkDeclaracao->isChecked())))
                continue;
            // The list is replaced for each row so that it holds a single CT-e during the merge.
            // If that fails the row is reported, left out of cont and skipped, and the loop goes
            // on.
            try {
                globals::LimpaClausulaIn(ChaveCTeMesclado);
                globals::InsereClausulaIn(ChaveCTeMesclado, int(linha.idCte));
            } catch (const core::Error &) {
                MessageBox(MsgProblemasModelo, kAdvertencia, MB_ICONERROR);
                continue;
            }
            ++cont;
            mesclaLinha(linha, imprimir);
        }
        // A preview leaves every merged document open for the user.
        if (!imprimir)
            visualizaDocumentos(m_abertos);
    }
    // A callback the manager did not supply is passed over; calling an empty std::function would
    // throw.
    if (chkCartaFrete->isChecked() && m_relatorios.imprimeCartaFrete)
        m_relatorios.imprimeCartaFrete(imprimir);
    if (chkAbastecimento->isChecked() && m_relatorios.previewAbastecimentoViagem)
        m_relatorios.previewAbastecimentoViagem(imprimir);
    MessageBox(QStringLiteral("Processo Concluído!"), QStringLiteral(".:: Aviso ::."), MB_ICONINFORMATION);
}

} // namespace korva::fiscal_services
