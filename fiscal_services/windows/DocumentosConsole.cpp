#include "fiscal_services/windows/DocumentosConsole.h"

#include "edoc_manager/core/SelecaoNFe.h"
#include "edoc_manager/core/VerificacoesConsole.h"
#include "edoc_manager/windows/ConsoleEdocBase.h"
#include "fiscal_services/core/BoletosGerenciador.h"
#include "fiscal_services/core/CertificadoInspecao.h"
#include "fiscal_services/core/ImpressaoDuplicata.h"
#include "fiscal_services/windows/U_EdocImpressaoBoleto.h"
#include "fiscal_services/windows/U_Rel_Nota_Avulsa_Certificado_Inspecao.h"
#include "forms/kit/U_KORVA.h"
#include "forms/reports/U_Preview.h"
#include "globals/U_KORVA.h"
#include "platform/core/Messages.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"
#include "platform/reports/Report.h"

#include <QScopeGuard>

namespace korva::fiscal_services {
namespace {

constexpr int kChaveNotasDocumentos = 7, kChaveDuplicatasDocumentos = 8, kChaveBoletosDocumentos = 9, kChaveCTeDocumentos = 16;

void mostraFolhaDocumentos(ContextoDocumentos &ctx, const fiscalprint::FolhaDocumento &folha)
{
    if (folha.paginas() == 0)
        return;
    reports::Report relatorio;
    relatorio.SetTitle(QString());
    std::vector<reports::Page> paginas;
    for (int i = 0; i < folha.paginas(); ++i)
        paginas.push_back(folha.pagina(i));
    relatorio.SetDrawnPages(std::move(paginas), folha.tamanho());
    if (ctx.mostraRelatorio) {
        ctx.mostraRelatorio(relatorio);
        return;
    }
    forms::TF_Preview preview(ctx.console);
    preview.Execute(&relatorio);
}

QString textoCampoDocumentos(dataset::DataSet &q, const char *nome)
{
    dataset::Field *f = q.FindField(QLatin1String(nome));
    return f ? f->AsString().trimmed() : QString();
}

void documentosTransporte(ContextoDocumentos &ctx)
{
    globals::LimpaClausulaIn(kChaveCTeDocumentos);
    try {
        if (dataset::Query *selecao = ctx.console->selecionarCTe())
            gravaCTeSelecionados(*selecao);
    } catch (const std::exception &) {
        // The print window works with what the list holds.
    }
    {
        TF_eDocImpressaoDocumentos janela(ctx.relatoriosTransporte, ctx.console);
        janela.exec();
    }
    if (ctx.notaEntradaCartaFrete)
        ctx.notaEntradaCartaFrete();
}

// Trade bills, check, boletos and voucher; false when the action stops.
bool documentosFinanceiros(ContextoDocumentos &ctx, double &ultimaNota)
{
    db::Connection &c = *ctx.conexao;
    TF_eDocImpressaoBoleto dialogo(ctx.console);
    const auto limpa = qScopeGuard([&] {
        for (int chave : {kChaveNotasDocumentos, kChaveDuplicatasDocumentos, kChaveBoletosDocumentos})
            globals::LimpaClausulaIn(chave);
        forms::FechaConsultasForm(&dialogo);
    });
    globals::LimpaClausulaIn(kChaveNotasDocumentos);
    dataset::Query *selecao = ctx.console->selecionarNFe();
    QString ultimaOrigem;
    double ultimaEmpresa = 0;
    if (selecao && selecao->Active()) {
        for (selecao->First(); !selecao->Eof(); selecao->Next()) {
            const double id = textoCampoDocumentos(*selecao, "ID_NOTA_FISCAL").toDouble();
            const QString origem = textoCampoDocumentos(*selecao, "ORIGEM");
            const double empresa = textoCampoDocumentos(*selecao, "CODIGO_EMPRESA").toDouble();
            ultimaNota = id;
            if (ctx.devolucoesComBoleto && origem == QLatin1String("DE") && !devolucaoEntradaBoleto(c, empresa))
                continue;
            globals::InsereClausulaIn(kChaveNotasDocumentos, id);
            ultimaOrigem = origem;
            ultimaEmpresa = empresa;
        }
    }
    dataset::Query *financeiros = ctx.boletos->Q_Documentos_Financeiros;
    financeiros->Close();
    financeiros->Open();
    if (ctx.escolheListaDuplicatas && !financeiros->IsEmpty()) {
        financeiros->First();
        ctx.escolheListaDuplicatas(*financeiros);
    }
    globals::LimpaClausulaIn(kChaveDuplicatasDocumentos);
    globals::LimpaClausulaIn(kChaveBoletosDocumentos);
    bool duplicatas = false, boletos = false;
    for (financeiros->First(); !financeiros->Eof(); financeiros->Next()) {
        const double nota = financeiros->FieldByName(QStringLiteral("SEQUENCIAL_NOTA_SAIDA")).AsFloat();
        if (financeiros->FieldByName(QStringLiteral("DUPLICATA")).AsString() == QLatin1String("S")) {
            globals::InsereClausulaIn(kChaveDuplicatasDocumentos, nota);
            duplicatas = true;
        } else {
            globals::InsereClausulaIn(kChaveBoletosDocumentos, nota);
            boletos = true;
        }
        ultimaEmpresa = financeiros->FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsFloat();
    }
    financeiros->Close();
    dialogo.Empresa = ultimaEmpresa;
    dialogo.SetEnviaBoletoApenasSeNaoExistir(0);
    if (ctx.devolucoesComBoleto && ultimaOrigem == QLatin1String("DE"))
        dialogo.NotaDevolucao = 1;

    if (duplicatas) {
        const QString valor = globals::LeConfiguracao(QStringLiteral("imprime_duplicata")).toString().trimmed().toUpper();
        switch (layoutDuplicata(valor)) {
        case LayoutDuplicata::NaoHomologado:
            core::MessageDlg(avisoLayoutDuplicata(valor), core::mtWarning, core::mbOK);
            return false;
        case LayoutDuplicata::Nenhum:
            break;
        case LayoutDuplicata::Padrao:
            dialogo.ImprimeDuplicataPadrao();
            break;
        case LayoutDuplicata::Cliente:
            try {
                executaRotinaDuplicata(valor, ctx.console);
            } catch (const ErroCarregandoDll &) {
                core::MessageDlg(erroRotinaDuplicata(), core::mtError, core::mbOK);
            }
            break;
        }
    }
    ctx.console->selecionarNFe();
    if (const auto aviso = edoc_manager::verificaSelecao(edoc_manager::VerificacaoSituacao::Autorizada, edoc_manager::leNFeSelecionadas(c))) {
        core::MessageDlg(*aviso, core::mtWarning, core::mbOK);
        return false;
    }
    if (boletos) {
        if (edoc_manager::titulosReceberBaixados(c))
            core::MessageDlg(QString::fromUtf8("Os Títulos a Receber estão baixados! Para reimprimir os boletos precisa ser feito direto no programa de "
                                               "Títulos a Receber."),
                             core::mtWarning, core::mbOK);
        else if (ctx.boletos->verificarHomologacaoBoletos())
            dialogo.GerenciarGeracaoBoleto(opVisualizar, true, false);
    }
    if (ultimaNota > 0)
        mostraFolhaDocumentos(ctx, ctx.relatorios->ppVoucher.prepara(c, ultimaNota));
    return true;
}

} // namespace

FluxoDocumentos fluxoDocumentos(const QString &tipoRemessa)
{
    if (tipoRemessa == QLatin1String("SM"))
        return FluxoDocumentos::Documentos;
    if (tipoRemessa == QLatin1String("PM") || tipoRemessa == QLatin1String("PA") || tipoRemessa == QLatin1String("PG"))
        return FluxoDocumentos::ServicoBoletos;
    return FluxoDocumentos::Nenhum;
}

void executaDocumentos(ContextoDocumentos &ctx)
{
    const FluxoDocumentos fluxo = fluxoDocumentos(ctx.boletos->obterTipoRemessaBoleto());
    if (fluxo != FluxoDocumentos::Documentos) {
        if (fluxo == FluxoDocumentos::ServicoBoletos)
            ctx.boletos->enviarBoletosPlugBoleto();
        return;
    }
    if (ctx.habilitaControles)
        ctx.habilitaControles(false);
    const auto volta = qScopeGuard([&] {
        if (ctx.habilitaControles)
            ctx.habilitaControles(true);
    });
    if (ctx.abaTransporte) {
        documentosTransporte(ctx);
        return;
    }
    double ultimaNota = 0;
    if (!documentosFinanceiros(ctx, ultimaNota))
        return;
    // The stubs and the pallet voucher never stop the action.
    try {
        const QDate hoje = ctx.hoje ? ctx.hoje() : ctx.conexao->serverDateTime().date();
        mostraFolhaDocumentos(ctx, ctx.relatorios->ppRelatorio.prepara(*ctx.conexao, hoje));
    } catch (const std::exception &) {
    }
    try {
        if (ultimaNota > 0)
            mostraFolhaDocumentos(ctx, ctx.relatorios->ValePallet.prepara(*ctx.conexao, ultimaNota));
    } catch (const std::exception &) {
    }
}

void executaCertificados(edoc_manager::ConsoleEdocBase &console, db::Connection &c)
{
    console.selecionarNFe();
    const QList<edoc_manager::NFeSelecionada> selecao = edoc_manager::leNFeSelecionadas(c);
    if (const auto aviso = edoc_manager::verificaSelecao(edoc_manager::VerificacaoSituacao::Autorizada, selecao)) {
        core::MessageDlg(*aviso, core::mtWarning, core::mbOK);
        return;
    }
    for (const edoc_manager::NFeSelecionada &n : selecao) {
        TF_Rel_Nota_Avulsa_Certificado_Inspecao janela(&console);
        janela.CodigoEmpresa = n.codigoEmpresa;
        if (const auto nota = notaSaidaDaNFe(c, double(n.idNotaFiscal))) {
            janela.CodigoEmpresa = nota->codigoEmpresa;
            janela.SequencialNotaSaida = nota->sequencialNotaSaida;
            janela.NotaSaida = nota->notaSaida;
        }
        janela.exec();
    }
}

} // namespace korva::fiscal_services
