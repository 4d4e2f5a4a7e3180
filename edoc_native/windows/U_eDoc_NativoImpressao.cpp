// The native console's "Preview" and "Imprime": the printable NF-e and CT-e of the selection rendered by the
// window's components (merged into one PDF in selection order, or printed one by one), the others shown as
// the managers' conference reports (edoc_manager/windows).
#include "edoc_native/windows/U_eDoc_Nativo.h"

#include "edoc_manager/core/AcoesDocumentoDFe.h"
#include "edoc_manager/core/RotinasConsole.h"
#include "edoc_manager/core/SituacaoMDFe.h"
#include "edoc_manager/windows/RelatorioConferenciaCTe.h"
#include "edoc_manager/windows/RelatorioConferenciaNFe.h"
#include "edoc_native/core/TransmissaoNFe.h"
#include "globals/U_Controles.h"
#include "globals/U_Datamodule_Library.h"
#include "globals/U_KORVA.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "platform/db/ResultSet.h"
#include "platform/fiscal/SpdComponents.h"
#include "platform/reports/Report.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextEdit>

namespace korva::edoc_native {

using korva::core::MessageDlg;
using korva::core::mbOK;
using korva::core::mtInformation;
using korva::core::mtWarning;

namespace {

db::Connection &conexaoImpressaoNativa()
{
    return globals::DataModule_Library->Database1->connection();
}

const QColor kVerdeImpressaoNativa(0, 128, 0);

QString nenhumSelecionadoNativo()
{
    return QStringLiteral("Nenhum Documento Selecionado para ser Impresso!");
}

// Printable: authorised, or issued in a contingency (printed before its authorisation).
bool nfeImprimivelNativa(const QString &situacao, int formaEmissao)
{
    return situacao == QLatin1String("A") || formaEmissao != 1;
}

// The company's printing parameters: print through one merged PDF, stamp the cancelled invoices.
struct ParametrosImpressaoNativa
{
    bool modoPdf = false;
    bool tarjaCancelada = false;
};

ParametrosImpressaoNativa parametrosImpressaoNativa(double codigoEmpresa)
{
    const db::ResultSet r = conexaoImpressaoNativa().query(
        QStringLiteral("SELECT COALESCE(IMPRIME_DOCUMENTO_PDF, 0), COALESCE(NFE_TARJA_CANCELADA, 0) FROM KORVA_NFE.PARAMETROS WHERE CODIGO_EMPRESA = :E"),
        db::Params{}.set(QStringLiteral("E"), codigoEmpresa, db::ParamType::Float));
    if (r.isEmpty())
        return {};
    return {r.value(0, 0).toInt() != 0, r.value(0, 1).toInt() == 1};
}

bool chaveTemDocumentosNativa(int chave)
{
    return conexaoImpressaoNativa()
               .scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA.CLAUSULA_IN WHERE CHAVE = %1").arg(chave))
               .toInt() > 0;
}

// The closing message of a print run.
void mensagemFimImpressaoNativa(int impressos, const QStringList &recusados)
{
    const QString recusa = QStringLiteral("Os Documentos ") + recusados.join(QStringLiteral(", ")) +
                           QString::fromUtf8(" não serão impressos pois não se encontram Autorizados, Cancelados ou Denegados!");
    if (impressos == 0)
        MessageDlg(recusa, mtWarning, mbOK);
    else if (!recusados.isEmpty())
        MessageDlg(recusa + QStringLiteral("\rOS outros Documentos Selecionados foram impressos!"), mtWarning, mbOK);
    else
        MessageDlg(QString::fromUtf8("Documentos impressos na impressora padrão!"), mtInformation, mbOK);
}

// The CT-e of the selection with what printing needs, in the selection's order.
struct CTeImpressaoNativa
{
    qint64 id = 0;
    QString chave, situacao, numero, xml;
    int forma = 1;
    int manual = 0;
};

QList<CTeImpressaoNativa> ctesImpressaoNativa(dataset::Query *selecao)
{
    QList<qint64> ids;
    for (selecao->First(); !selecao->Eof(); selecao->Next())
        ids << qint64(selecao->FieldByName(QStringLiteral("ID_CTE")).AsFloat());
    selecao->First();
    const db::ResultSet r = conexaoImpressaoNativa().query(QStringLiteral(
        "SELECT C.ID_CTE, C.CHAVE_ACESSO, C.SITUACAO, C.NUMERO_DOCUMENTO, C.ARQUIVO_CTE, COALESCE(C.FORMA_EMISSAO, 1), COALESCE(G.DOCUMENTO_MANUAL, 0) "
        "FROM KORVA_FIS.CTE C LEFT JOIN KORVA_FIS.CATEGORIA_CTE G ON G.ID_CATEGORIA_CTE = C.ID_CATEGORIA_CTE "
        "WHERE C.ID_CTE IN (SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = 1 AND SESSAO = KORVA.PKG_SESSAO.IDENTIFICADOR)"));
    QHash<qint64, CTeImpressaoNativa> porId;
    for (int i = 0; i < r.rowCount(); ++i)
        porId.insert(r.value(i, 0).toLongLong(),
                     {r.value(i, 0).toLongLong(), r.value(i, 1).toString().trimmed(), r.value(i, 2).toString().trimmed(), r.value(i, 3).toString().trimmed(),
                      r.value(i, 4).toString(), r.value(i, 5).toInt(), r.value(i, 6).toInt()});
    QList<CTeImpressaoNativa> lista;
    for (qint64 id : ids)
        if (porId.contains(id))
            lista << porId.value(id);
    return lista;
}

} // namespace

void TF_eDoc_Nativo::btnPreviewClick()
{
    previewFacade();
}

void TF_eDoc_Nativo::btnImprimeClick()
{
    imprimeFacade();
}

void TF_eDoc_Nativo::previewFacade()
{
    // The MDF-e tab's preview is the MDF-e's own.
    if (abaMDFeAtiva())
        return;
    if (notaImportadaDFe()) {
        acaoDocumentoDFe(QStringLiteral("Visualizar"));
        return;
    }
    try {
        if (abaNFSeAtiva())
            previewNFSe();
        else if (abaCTeAtiva())
            previewCTe();
        else
            previewNFe();
    } catch (const std::exception &) {
        exibirLog(core::exceptionMessage(std::current_exception()), Qt::red);
    }
}

void TF_eDoc_Nativo::previewNFe()
{
    globals::LimpaClausulaIn(5);
    habilitaControles(false, false);
    const auto volta = qScopeGuard([this] { habilitaControles(true, false); });
    selecionarNFe();
    const std::vector<NFeSelecionada> notas = lerNFeSelecionadas(conexaoImpressaoNativa());
    if (notas.empty()) {
        MessageDlg(nenhumSelecionadoNativo(), mtWarning, mbOK);
        return;
    }
    exibirLog(QString::fromUtf8("Buscando documentos eletrônicos..."), Qt::black);
    if (Caminho_RTM.isEmpty())
        Caminho_RTM = QDir(spdNFe->DiretorioTemplates).filePath(QStringLiteral("Danfe/retrato.rtm"));
    QTemporaryDir pasta(GetNomeDiretorioTemp() + QStringLiteral("korva-danfe-XXXXXX"));
    try {
        QStringList arquivos;
        for (const NFeSelecionada &n : notas) {
            if (!nfeImprimivelNativa(n.situacao, n.forma_emissao)) {
                globals::InsereClausulaIn(5, n.id_nota_fiscal);
                continue;
            }
            const QString nome = edoc_manager::nomeArquivoDocumento(n.chave_acesso);
            if (nome.isEmpty())
                continue;
            exibirLog(QStringLiteral("Realizando download da NF-e ") + n.numero_documento + QStringLiteral(" ..."), Qt::black);
            QString xml = n.arquivo_nfe;
            // Not stored yet: the processed file the component left, stored on the invoice first.
            const QString processado = QDir(spdNFe->DiretorioXmlDestinatario()).filePath(nome + QStringLiteral("-nfe.xml"));
            if (xml.trimmed().isEmpty() && QFileInfo(processado).isFile()) {
                QFile f(processado);
                if (f.open(QIODevice::ReadOnly)) {
                    xml = QString::fromUtf8(f.readAll());
                    setarXmlNFe(conexaoImpressaoNativa(), n.id_nota_fiscal, xml);
                }
            }
            const QString arquivo = pasta.filePath(nome + QStringLiteral(".pdf"));
            if (FIs_NFCe && spdNFCe)
                spdNFCe->ExportarDanfce(QStringLiteral("1"), xml, QDir(spdNFCe->DiretorioTemplates).filePath(QStringLiteral("Danfce/retrato.rtm")), 1, arquivo);
            else
                spdNFe->ExportarDanfe(QStringLiteral("1"), xml, Caminho_RTM, 1, arquivo, false);
            arquivos << arquivo;
            QApplication::processEvents();
        }
        if (!arquivos.isEmpty()) {
            exibirLog(QStringLiteral("Donwload realizado com sucesso, abrindo arquivo ..."), Qt::black);
            abrePdfs(arquivos, QStringLiteral("Danfe"), false);
        }
    } catch (const std::exception &) {
        exibirLog(core::exceptionMessage(std::current_exception()), Qt::red);
    }
    // The documents the component cannot print, as the conference report.
    if (!chaveTemDocumentosNativa(5))
        return;
    const NFeSelecionada &ultima = notas.back();
    const bool cancelada = ultima.situacao == QLatin1String("C");
    if (cancelada && !parametrosImpressaoNativa(ultima.codigo_empresa).tarjaCancelada) {
        MessageDlg(QString::fromUtf8("ATENÇÃO! Somente é permitido visualizar uma nota que não esteja cancelada!"), mtWarning, mbOK);
        return;
    }
    edoc_manager::RelatorioConferenciaNFe relatorio;
    if (cancelada)
        relatorio.carimboCancelado();
    else
        relatorio.carimboConferencia();
    edoc_manager::mostraFolhaConferencia(relatorio.prepara(conexaoImpressaoNativa()), mostraRelatorio);
}

void TF_eDoc_Nativo::imprimeConferenciaCancelada(db::Connection &c, const QTemporaryDir &pasta)
{
    edoc_manager::RelatorioConferenciaNFe relatorio;
    relatorio.carimboCancelado();
    if (relatorio.prepara(c).paginas() == 0 || !saidaArquivo)
        return;
    const QString arquivo = pasta.filePath(QStringLiteral("Cancelado.pdf"));
    QFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly) || f.write(relatorio.pdf(c)) < 0)
        return;
    f.close();
    saidaArquivo(arquivo, true);
}

void TF_eDoc_Nativo::previewCTe()
{
    globals::LimpaClausulaIn(5);
    globals::LimpaClausulaIn(25);
    habilitaControles(false, false);
    const auto volta = qScopeGuard([this] { habilitaControles(true, false); });
    bool automatico = false, manual = false;
    try {
        const QList<CTeImpressaoNativa> ctes = ctesImpressaoNativa(selecionarCTe());
        if (ctes.isEmpty()) {
            MessageDlg(nenhumSelecionadoNativo(), mtWarning, mbOK);
            return;
        }
        QTemporaryDir pasta(GetNomeDiretorioTemp() + QStringLiteral("korva-dacte-XXXXXX"));
        QStringList arquivos;
        for (const CTeImpressaoNativa &c : ctes) {
            if (c.situacao == QLatin1String("A") || c.situacao == QLatin1String("C") || c.forma == 5) {
                const QString nome = edoc_manager::nomeArquivoDocumento(c.chave);
                if (nome.isEmpty())
                    continue;
                const QString arquivo = pasta.filePath(nome + QStringLiteral(".pdf"));
                spdCTe->ExportarDACTEParaPDF(c.xml, QString(), arquivo, 1);
                arquivos << arquivo;
            } else if (c.manual != 0) {
                globals::InsereClausulaIn(25, int(c.id));
                manual = true;
            } else {
                globals::InsereClausulaIn(5, int(c.id));
                automatico = true;
            }
        }
        abrePdfs(arquivos, QStringLiteral("Dactes"), false);
    } catch (const std::exception &) {
        exibirLog(core::exceptionMessage(std::current_exception()), Qt::red);
    }
    // The CT-e the component cannot print: the DACTE conference (issued by the system, then typed by hand).
    for (const auto &[pedido, manualFlag] : {std::pair{automatico, 0}, std::pair{manual, 1}}) {
        if (!pedido)
            continue;
        edoc_manager::RelatorioConferenciaCTe relatorio;
        habilitaControles(false, false);
        edoc_manager::mostraFolhaConferencia(relatorio.prepara(conexaoImpressaoNativa(), manualFlag), mostraRelatorio);
        habilitaControles(true, false);
    }
}

void TF_eDoc_Nativo::imprimeFacade()
{
    if (abaMDFeAtiva()) {
        imprimeMDFe();
        return;
    }
    if (abaNFSeAtiva()) {
        imprimeNFSe();
        return;
    }
    if (notaImportadaDFe()) {
        acaoDocumentoDFe(QStringLiteral("Imprimir"));
        return;
    }
    habilitaControles(false, false);
    const auto volta = qScopeGuard([this] { habilitaControles(true, false); });
    try {
        if (abaCTeAtiva()) {
            const QList<CTeImpressaoNativa> ctes = ctesImpressaoNativa(selecionarCTe());
            if (ctes.isEmpty()) {
                MessageDlg(nenhumSelecionadoNativo(), mtWarning, mbOK);
                return;
            }
            QStringList recusados;
            int impressos = 0;
            for (const CTeImpressaoNativa &c : ctes) {
                if (c.situacao != QLatin1String("A") && c.situacao != QLatin1String("C") && c.forma == 1) {
                    recusados << c.numero;
                    continue;
                }
                spdCTe->ImprimirDACTE(c.xml, QString(), FNomeImpressora);
                ++impressos;
            }
            mensagemFimImpressaoNativa(impressos, recusados);
            return;
        }
        globals::LimpaClausulaIn(5);
        selecionarNFe();
        const std::vector<NFeSelecionada> notas = lerNFeSelecionadas(conexaoImpressaoNativa());
        if (notas.empty()) {
            MessageDlg(nenhumSelecionadoNativo(), mtWarning, mbOK);
            return;
        }
        const ParametrosImpressaoNativa parametros = parametrosImpressaoNativa(notas.front().codigo_empresa);
        if (Caminho_RTM.isEmpty())
            Caminho_RTM = QDir(spdNFe->DiretorioTemplates).filePath(QStringLiteral("Danfe/retrato.rtm"));
        QTemporaryDir pasta(GetNomeDiretorioTemp() + QStringLiteral("korva-impressao-XXXXXX"));
        QStringList recusados, arquivos;
        int impressos = 0;
        for (const NFeSelecionada &n : notas) {
            const bool imprimivel = nfeImprimivelNativa(n.situacao, n.forma_emissao);
            if (parametros.modoPdf) {
                if (!imprimivel) {
                    globals::InsereClausulaIn(5, n.id_nota_fiscal);
                    continue;
                }
                const QString nome = edoc_manager::nomeArquivoDocumento(n.chave_acesso);
                if (nome.isEmpty())
                    continue;
                const QString arquivo = pasta.filePath(nome + QStringLiteral(".pdf"));
                try {
                    spdNFe->ExportarDanfe(QStringLiteral("1"), n.arquivo_nfe, Caminho_RTM, 1, arquivo, false);
                } catch (const std::exception &) {
                    throw core::Exception(QStringLiteral(" Falha ao obter a DANFE da NFe!\r") + core::exceptionMessage(std::current_exception()));
                }
                arquivos << arquivo;
                continue;
            }
            if (!imprimivel) {
                if (n.situacao == QLatin1String("C") && parametros.tarjaCancelada) {
                    globals::InsereClausulaIn(5, n.id_nota_fiscal);
                    ++impressos;
                } else {
                    recusados << n.numero_documento;
                }
                continue;
            }
            spdNFe->ImprimirDanfe(QStringLiteral("1"), n.arquivo_nfe, QString(), FNomeImpressora);
            ++impressos;
        }
        if (!arquivos.isEmpty()) {
            abrePdfs(arquivos, QStringLiteral("Danfe"), true);
            impressos += int(arquivos.size());
        }
        mensagemFimImpressaoNativa(impressos, recusados);
        // The last selected invoice cancelled and stamped: the conference of the cancelled ones printed.
        if (notas.back().situacao == QLatin1String("C") && parametros.tarjaCancelada)
            imprimeConferenciaCancelada(conexaoImpressaoNativa(), pasta);
    } catch (const std::exception &) {
        // The NF-e branch ends in silence (the failed DANFE told in the log); the CT-e branch's error in red.
        exibirLog(core::exceptionMessage(std::current_exception()), Qt::red);
    }
}

void TF_eDoc_Nativo::gerenciarDocumentoDFe()
{
    RichProgresso->clear();
    const std::optional<edoc_manager::DocumentoDFe> documento = edoc_manager::documentoDFeAtual(Q_NotasDestinadas);
    if (!documento)
        return;
    edoc_manager::SaidaDocumentoDFe saida;
    saida.log = [this](const QString &texto, const QColor &cor) { exibirLog(texto, cor); };
    saida.salvarXml = SalvarXMLDFe;
    saida.abrePdf = [this](const QString &arquivo, const QString &prefixo) { abrePdfs({arquivo}, prefixo, false); };
    saida.informa = [](const QString &texto) { MessageDlg(texto, mtInformation, mbOK); };
    // The server prints on its own printer.
    edoc_manager::gerenciarDocumentoDFe(conexaoImpressaoNativa(), clienteManagerNativo(), vTipo, *documento, QString(), GetNomeDiretorioTemp(), saida);
}

void TF_eDoc_Nativo::acaoDocumentoDFe(const QString &tipo)
{
    vTipo = tipo;
    try {
        gerenciarDocumentoDFe();
    } catch (const std::exception &) {
        exibirLog(core::exceptionMessage(std::current_exception()), Qt::red);
    }
}

void TF_eDoc_Nativo::imprimeMDFe()
{
    habilitaControles(false, false);
    const auto volta = qScopeGuard([this] { habilitaControles(true, false); });
    try {
        const QList<edoc_manager::MDFeSelecionado> selecao = selecionarMDFe();
        if (selecao.isEmpty()) {
            MessageDlg(nenhumSelecionadoNativo(), mtWarning, mbOK);
            return;
        }
        // The manifests' documents read at once (key list 1), printed in the grid's order.
        const db::ResultSet r = conexaoImpressaoNativa().query(
            QStringLiteral("SELECT ID_MDFE, ARQUIVO_MDFE FROM KORVA_FIS.MDFE "
                           "WHERE ID_MDFE IN (SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = 1 AND SESSAO = KORVA.PKG_SESSAO.IDENTIFICADOR)"));
        QHash<qint64, QString> xml;
        for (int i = 0; i < r.rowCount(); ++i)
            xml.insert(r.value(i, 0).toLongLong(), r.value(i, 1).toString());
        QStringList recusados;
        int impressos = 0;
        for (const edoc_manager::MDFeSelecionado &m : selecao) {
            const QString situacao = m.situacao.trimmed();
            // Authorised, closed or cancelled; a contingency manifest before its authorisation.
            if (situacao != QLatin1String("A") && situacao != QLatin1String("E") && situacao != QLatin1String("C") && m.formaEmissao == 1) {
                recusados << m.numero;
                continue;
            }
            spdMDFe->ImprimirMDFe(xml.value(m.idMdfe), QString(), FNomeImpressora);
            ++impressos;
        }
        mensagemFimImpressaoNativa(impressos, recusados);
    } catch (const std::exception &) {
        exibirLog(core::exceptionMessage(std::current_exception()), Qt::red);
    }
}

} // namespace korva::edoc_native
