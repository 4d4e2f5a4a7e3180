#include "edoc_native/core/SelecaoNFeNativo.h"

#include "platform/core/Errors.h"
#include "platform/db/Connection.h"

#include <QStringList>

#include <functional>

namespace korva::edoc_native {

namespace {

const QString kSelecioneNota = QString::fromUtf8("Atenção! Selecione uma nota para prosseguir! ");

// The refused NF-e's numbers around `antes` and `depois`; the empty selection's warning; or nothing.
QString recusadas(const std::vector<NFeSelecionada> &selecao, const std::function<bool(const NFeSelecionada &)> &recusa, const char *antes,
                  const char *depois)
{
    QStringList numeros;
    for (const NFeSelecionada &n : selecao)
        if (recusa(n))
            numeros << n.numero_documento;
    if (!numeros.isEmpty())
        return QString::fromUtf8(antes) + numeros.join(QLatin1Char(',')) + QString::fromUtf8(depois);
    return selecao.empty() ? kSelecioneNota : QString();
}

bool nemAutorizadaNemCancelada(const NFeSelecionada &n)
{
    return !n.situacao.startsWith(QLatin1Char('A')) && !n.situacao.startsWith(QLatin1Char('C'));
}

// The output invoice's invoiced order; a failed lookup counts as none.
bool pedidoFaturado(db::Connection &c, int idNotaFiscal)
{
    try {
        return c.scalar(QStringLiteral("SELECT SEQUENCIAL_PEDIDO_FATURADO FROM KORVA_MAT.NOTA_SAIDA WHERE ID_NOTA_FISCAL = :I"),
                        {{QStringLiteral("I"), idNotaFiscal}})
                   .toDouble() > 0;
    } catch (const core::Error &) {
        return false;
    }
}

} // namespace

QString verificaSelecaoAutorizada(const std::vector<NFeSelecionada> &selecao)
{
    return recusadas(
        selecao,
        [](const NFeSelecionada &n) {
            const bool contingencia = (n.situacao == QLatin1String("D") || n.situacao == QLatin1String("P")) && n.forma_emissao != 1;
            return n.situacao != QLatin1String("A") && !contingencia;
        },
        "Não é permitido a impressão dos Documentos da(s) nota(s) ",
        " pois somente é permitido a impressão de Documentos de notas fiscais Autorizadas ou Emitidas em Contingência! ");
}

QString verificaSelecaoExportaXml(const std::vector<NFeSelecionada> &selecao)
{
    return recusadas(selecao, nemAutorizadaNemCancelada, "A(s) nota(s) ",
                     " selecionada(s) não podem ser exportadas! Somente é permitido exportar XML de notas fiscais Autorizadas ou Canceladas! ");
}

QString verificaSelecaoReenviarEmail(const std::vector<NFeSelecionada> &selecao, bool enviandoAposAutorizacao)
{
    if (enviandoAposAutorizacao)
        return {};
    return recusadas(selecao, nemAutorizadaNemCancelada, "Para a(s) nota(s) ",
                     " selecionada(s) não é permitido envio de email! Somente é permitido enviar e-mail de notas fiscais Autorizadas ou Canceladas! ");
}

QString verificaSelecaoObservacoes(const std::vector<NFeSelecionada> &selecao)
{
    if (selecao.empty())
        return QStringLiteral("Selecione uma nota para prosseguir!");
    const bool foraDeDigitacao = std::any_of(selecao.begin(), selecao.end(), [](const NFeSelecionada &n) { return n.situacao != QLatin1String("D"); });
    const bool cancelada = std::any_of(selecao.begin(), selecao.end(), [](const NFeSelecionada &n) { return n.situacao == QLatin1String("C"); });
    if (foraDeDigitacao && !cancelada)
        return QString::fromUtf8("Somente é permitido alterar observações de notas fiscais em digitaçao!");
    return {};
}

QString verificaSelecaoFaturamento(db::Connection &c, const std::vector<DocumentoFaturamento> &selecao, PaginaFaturamento pagina)
{
    if (selecao.empty()) {
        switch (pagina) {
        case PaginaFaturamento::MDFe:
            return QStringLiteral("Selecione um MDFe para processeguir!");
        case PaginaFaturamento::CTe:
            return QStringLiteral("Selecione um CTe para prosseguir!");
        case PaginaFaturamento::NFe:
            break;
        }
        return QStringLiteral("Selecione uma nota para prosseguir!");
    }
    for (const DocumentoFaturamento &d : selecao) {
        if (d.situacao == QLatin1String("D") || d.cte_importado_terceiro.toInt() == 1 || d.reentrega.toString() == QLatin1String("Sim") ||
            pedidoFaturado(c, d.id_nota_fiscal))
            continue;
        switch (pagina) {
        case PaginaFaturamento::MDFe:
            return QString::fromUtf8("Somente é permitido Desfazer o faturamento de MDFe´s em digitaçao!");
        case PaginaFaturamento::CTe:
            return QString::fromUtf8("Somente é permitido Desfazer o faturamento de CTe´s em digitaçao!");
        case PaginaFaturamento::NFe:
            break;
        }
        return QString::fromUtf8("Somente é permitido Desfazer o faturamento de notas fiscais em digitaçao!");
    }
    return {};
}

} // namespace korva::edoc_native
