#include "xml_import/core/PaineisImportacao.h"

#include "platform/core/Messages.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemoryDataSet.h"
#include "platform/db/Connection.h"
#include "platform/db/ResultSet.h"
#include "xml_import/core/CategoriaImportacao.h"
#include "xml_import/core/DocumentosImportacao.h"
#include "xml_import/core/ImportacaoInterno.h"
#include "xml_import/core/ImportacaoXml.h"
#include "xml_import/core/OrdensCompraImportacao.h"

namespace korva::xml_import {

using namespace korva;
using internal::conexao;
using internal::numero;

namespace {

void avisa(const QString &texto)
{
    core::MessageDlg(texto, core::mtWarning, core::mbOK);
}

// The chosen code of a look-up as a number; nothing for a cancelled one or a text that is no number.
std::optional<double> codigoEscolhido(const QString &texto)
{
    bool ok = false;
    const double v = texto.trimmed().toDouble(&ok);
    if (texto.trimmed().isEmpty() || !ok)
        return std::nullopt;
    return v;
}

void poe(dataset::DataSet &t, const char *campo, const QVariant &valor)
{
    t.FieldByName(QString::fromLatin1(campo)).SetValue(valor);
}

} // namespace

PaineisCategoria paineisCategoria(const ImportacaoXml &m, const QDate &dataEntrada)
{
    PaineisCategoria p;
    p.ordemCompraAnimais = m.ordem_compra_animais == 1;
    p.boletim = !p.ordemCompraAnimais && m.solicita_boletim_ocorrencia == 1;
    p.regraFinanceira = p.boletim && usaNovaDevolucaoFinanceira(dataEntrada);
    p.contrato = !p.ordemCompraAnimais && !p.boletim && m.contrato_despesa == 1;
    p.ordemCompra = !p.ordemCompraAnimais && m.painelOrdemCompra;
    return p;
}

void limpaDadosCategoria(ImportacaoXml &m)
{
    for (dataset::MemoryDataSet *t : {&m.RxMemoryOrdemCompra, &m.RxMemoryBO, &m.RxMemoryOcAnimais})
        t->EmptyTable();
    // The list text follows the emptied orders: the look-ups and the save read the orders from it.
    atualizaMemoOrdemCompra(m);
}

bool excluiLinhaConfirmada(dataset::DataSet &t)
{
    if (t.IsEmpty())
        return false;
    if (core::MessageDlg(QStringLiteral("Confirma exclusão do registro selecionado?"), core::mtConfirmation, core::mbYes | core::mbNo) != core::mrYes)
        return false;
    t.Delete();
    return true;
}

bool buscaClienteBoletim(const ImportacaoXml &m, ClienteBoletim &cliente)
{
    const db::ResultSet r = conexao().query(QStringLiteral("SELECT CODIGO_CLIENTE, CGC FROM KORVA_FIN.CLIENTE WHERE ID_ENTIDADE = :ENTIDADE ORDER BY CODIGO_CLIENTE"),
                                            {{QStringLiteral("ENTIDADE"), m.IdEntidade}});
    if (r.isEmpty()) {
        cliente = {};
        avisa(QStringLiteral("Cliente não encontrado! "));
        return false;
    }
    cliente.codigo = numero(r.value(0, QStringLiteral("CODIGO_CLIENTE")));
    cliente.cnpj = r.value(0, QStringLiteral("CGC")).toString();
    return true;
}

Pesquisa pesquisaBoletins(const ImportacaoXml &m, const ClienteBoletim &cliente)
{
    return {QStringLiteral("SELECT /*PRG #1754*/ B.ID_BOLETIM_OCORRENCIA_DEV \"Número\", B.DATA \"Data\", B.SEQUENCIAL_PEDIDO \"Pedido\", "
                           "       CASE WHEN B.GERA_RECEPCAO_FISICA = 1 THEN 'Sim' ELSE 'Não' END \"Efetuar Devolução Física\", "
                           "       C.CODIGO_CLIENTE \"Código\", C.RAZAO_SOCIAL \"Cliente\" "
                           "  FROM KORVA_VEN.BOLETIM_OCORRENCIA_DEV B JOIN KORVA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = B.CODIGO_CLIENTE "
                           " WHERE COALESCE(B.NOTA_ENTRADA, 0) = 0 AND COALESCE(B.OPERACAO, ' ') <> 'R' AND B.CODIGO_EMPRESA = :CODIGO_EMPRESA "
                           "   AND (C.CODIGO_CLIENTE = :CODIGO_CLIENTE OR C.CGC_MATRIZ = :CNPJ) "
                           " ORDER BY B.ID_BOLETIM_OCORRENCIA_DEV"),
            {{QStringLiteral("CODIGO_EMPRESA"), m.CodigoEmpresa}, {QStringLiteral("CODIGO_CLIENTE"), cliente.codigo}, {QStringLiteral("CNPJ"), cliente.cnpj}},
            1};
}

bool adicionaBoletim(ImportacaoXml &m, const QString &texto)
{
    const auto boletim = codigoEscolhido(texto);
    if (!boletim)
        return false;
    const db::ResultSet r = conexao().query(
        QStringLiteral("SELECT B.ID_BOLETIM_OCORRENCIA_DEV, B.DATA, B.SEQUENCIAL_PEDIDO, B.GERA_RECEPCAO_FISICA, B.OPERACAO, NS.NOTA_SAIDA "
                       "  FROM KORVA_VEN.BOLETIM_OCORRENCIA_DEV B "
                       "  JOIN KORVA_VEN.BOLETIM_OCORRENCIA_DEV_ITEM BI ON BI.ID_BOLETIM_OCORRENCIA_DEV = B.ID_BOLETIM_OCORRENCIA_DEV "
                       "  LEFT JOIN KORVA_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_PEDIDO = B.SEQUENCIAL_PEDIDO "
                       " WHERE B.ID_BOLETIM_OCORRENCIA_DEV = :BOLETIM AND COALESCE(B.OPERACAO, ' ') <> 'R' "
                       " ORDER BY NS.SEQUENCIAL_NOTA_SAIDA, BI.ID_BOLETIM_OCORRENCIA_DEV_ITEM"),
        {{QStringLiteral("BOLETIM"), *boletim}});
    if (r.isEmpty()) {
        avisa(QStringLiteral("Não foram encontrados itens para este B.O. selecionado ! Favor verificar este B.O. "));
        return false;
    }
    const auto v = [&r](const char *coluna) { return r.value(0, QString::fromLatin1(coluna)); };
    const QString operacao = v("OPERACAO").toString();
    auto &t = m.RxMemoryBO;
    t.Append();
    poe(t, "ID_BOLETIM_OCORRENCIA_DEV", numero(v("ID_BOLETIM_OCORRENCIA_DEV")));
    poe(t, "DATA", v("DATA").isNull() ? QVariant() : QVariant(v("DATA").toDateTime()));
    poe(t, "SEQUENCIAL_PEDIDO", v("SEQUENCIAL_PEDIDO").isNull() ? QVariant() : QVariant(numero(v("SEQUENCIAL_PEDIDO"))));
    poe(t, "DESC_RECEPCAO_FISICA", numero(v("GERA_RECEPCAO_FISICA")) == 1 ? QStringLiteral("Sim") : QStringLiteral("Não"));
    poe(t, "NF", v("NOTA_SAIDA").isNull() ? QVariant() : QVariant(numero(v("NOTA_SAIDA"))));
    poe(t, "TIPO_DEVOLUCAO", operacao == QLatin1String("I")   ? QStringLiteral("Integral")
                             : operacao == QLatin1String("P") ? QStringLiteral("Parcial")
                                                              : QString());
    t.Post();
    return true;
}

namespace {

QString sqlOrdensGado(const QString &condicao)
{
    return QStringLiteral("SELECT /*PRG #1754*/ O.ID_ORDEM_COMPRA_GADO \"Número\", O.VALOR_TOTAL \"Valor\", E.ID_PECUARISTA \"Código\", "
                          "       ENT.NOME \"Pecuarista\", P.DESCRICAO \"Propriedade\" "
                          "  FROM KORVA_PEC.ORDEM_COMPRA_GADO O "
                          "  LEFT JOIN KORVA_PEC.PROPRIEDADE_RURAL P ON P.ID_PROPRIEDADE_RURAL = O.ID_PROPRIEDADE_RURAL "
                          "  LEFT JOIN KORVA_PEC.PECUARISTA E ON E.ID_ENTIDADE = P.ID_ENTIDADE "
                          "  LEFT JOIN KORVA_VEN.ENTIDADE ENT ON ENT.ID_ENTIDADE = P.ID_ENTIDADE "
                          " WHERE COALESCE(O.VALOR_TOTAL, 0) > 0")
           + condicao + QStringLiteral(" ORDER BY O.DATA_EMISSAO DESC, O.ID_ORDEM_COMPRA_GADO DESC");
}

} // namespace

Pesquisa pesquisaOrdensGado()
{
    return {sqlOrdensGado(QString()), {}, 4};
}

bool adicionaOrdemGado(ImportacaoXml &m, const QString &texto)
{
    const auto ordem = codigoEscolhido(texto);
    if (!ordem)
        return false;
    const db::ResultSet r = conexao().query(sqlOrdensGado(QStringLiteral(" AND O.ID_ORDEM_COMPRA_GADO = :ORDEM")), {{QStringLiteral("ORDEM"), *ordem}});
    if (r.isEmpty())
        return false;
    auto &t = m.RxMemoryOcAnimais;
    t.Append();
    poe(t, "ID_ORDEM_COMPRA_GADO", numero(r.value(0, 0)));
    poe(t, "PECUARISTA", r.value(0, 3).toString());
    poe(t, "PROPRIEDADE", r.value(0, 4).toString().left(40));
    poe(t, "VALOR_TOTAL", numero(r.value(0, 1)));
    t.Post();
    return true;
}

void montaRegraCFOP(ImportacaoXml &m)
{
    if (!m.ehNFe())
        return;
    const QString de = m.RxMemoryData.IsEmpty() ? QString() : m.RxMemoryData.FieldByName(QStringLiteral("CfopDe")).Value().toString().trimmed();
    m.ExisteRegraNFE = prefixoRegraCfopNFe(de, true).has_value();
}

bool validaCfopPara(ImportacaoXml &m, const QString &codigo, const QString &categoria)
{
    if (!m.Confere || m.montandoGrade || codigo.trimmed().isEmpty())
        return true;
    montaRegraCFOP(m);
    const EstadoPesquisa e = estadoPesquisa(m, categoria);
    const Pesquisa p = pesquisaNaturezas(e, codigo.trimmed());
    db::Params valores;
    for (const auto &[nome, valor] : p.parametros)
        valores.set(nome, valor);
    if (!conexao().query(p.sql, valores).isEmpty())
        return true;
    validaEscopoCfop(m, e.cfopDe, codigo, categoria);
    avisa(QStringLiteral("CFOP Inválido, ou não cadastrado!"));
    return false;
}

} // namespace korva::xml_import
