/*
 * Writes an invoice's related documents, decides how referenced documents are coloured, checks
 * return bulletins for card charges and adds the automatic cost rows of a save. The functions keep
 * no state of their own: they work on the datasets of the ImportacaoXml they receive and on the
 * shared connection. The cost functions append to RxMDistribuicaoCusto before the save checks that
 * distribution, while gravaDocumentosRelacionados needs the key of an invoice header already
 * inserted. The cost functions also move the item grid to its first row, because the row they add
 * takes its material from the current one.
 */
#include "xml_import/core/DocumentosImportacao.h"
#include "entry_invoice/core/NotaEntradaRegistro.h"

#include "entry_invoice/core/ImportacaoXmlServico.h"
#include "globals/U_KORVA.h"
#include "platform/dataset/Field.h"
#include "platform/db/Connection.h"
#include "platform/formats/Rounding.h"
#include "xml_import/core/ImportacaoInterno.h"
#include "xml_import/core/ImportacaoXml.h"
#include "xml_import/core/OrdensCompraImportacao.h"

#include <cmath>

namespace korva::xml_import {

using namespace korva;
using internal::conexao;
using internal::numero;

namespace {

// Names are converted from Latin-1, so a field name passed here has to be plain ASCII or Latin-1
// text.
dataset::Field &campo(dataset::DataSet &t, const char *nome)
{
    return t.FieldByName(QString::fromLatin1(nome));
}

// One cost row for the grid's current (first) item, with its own material.
void linhaCusto(ImportacaoXml &m, double conta, const std::optional<QString> &descricaoConta, double objeto, const std::optional<QString> &descricaoObjeto,
                double valor)
{
    insereLinhaCusto(m, m.campoGrade("ProdutoPara").Value(), conta, descricaoConta, objeto, descricaoObjeto, valor);
}

} // namespace

int gravaDocumentosRelacionados(ImportacaoXml &m, double nota, int relacionarDocumentos)
{
    if (relacionarDocumentos != 1)
        return 0;
    db::Connection &c = conexao();
    auto &t = m.RxMemoryDocRelacionados;
    QString resumo = QStringLiteral("NE");
    bool algumEncontrado = false;
    int gravados = 0;
    // Each row ends in one of three ways: found or marked by its key, matched as a paper or
    // producer invoice, or skipped. The variants declared inside the loop start null again for
    // each row, so nothing of one document reaches the next one's insert.
    for (int row = 0; row < t.RecordCount(); ++row) {
        const auto v = [&](const char *nome) { return t.valueAt(row, campo(t, nome)); };
        const QString chave = v("chaveacesso").toString().trimmed();
        const QString modelo = v("Mod").toString().trimmed();
        db::Params p;
        p.set(QStringLiteral("NOTA"), nota);
        QVariant entrada, saida, produtor, numeroDoc, serie, emissao;
        QString tipo, modeloDoc;
        if (!chave.isEmpty()) {
            // Several invoices may hold the key. The loop below runs through all of them in ID
            // order and the last one decides: with TIPO_DOCUMENTO 0 and then 1, the row ends as
            // "S" with only the outgoing reference set, because each pass clears the opposite
            // side.
            const db::ResultSet r = c.query(QStringLiteral("SELECT TIPO_DOCUMENTO, SEQUENCIAL_NOTA FROM KORVA_NFE.NOTA_FISCAL "
                                                           " WHERE CHAVE_ACESSO = :CHAVE AND CODIGO_EMPRESA = :EMPRESA ORDER BY ID_NOTA_FISCAL"),
                                            {{QStringLiteral("CHAVE"), chave}, {QStringLiteral("EMPRESA"), m.CodigoEmpresa}});
            // The starting value for a key that finds no invoice. The row is still inserted then,
            // with its key but without a model or a reference.
            tipo = QStringLiteral("I");
            for (int i = 0; i < r.rowCount(); ++i) {
                algumEncontrado = true;
                modeloDoc = QStringLiteral("NFE");
                const bool deSaida = r.value(i, 0).toInt() == 1;
                tipo = deSaida ? QStringLiteral("S") : QStringLiteral("E");
                // Declared outside the row loop, so it survives from row to row: a first key found
                // as an entry and a second found as outgoing leave "NS" for the whole invoice.
                resumo = deSaida ? QStringLiteral("NS") : QStringLiteral("NE");
                (deSaida ? saida : entrada) = r.value(i, 1);
                (deSaida ? entrada : saida) = QVariant();
            }
        } else if (modelo == QLatin1String("1") || modelo == QLatin1String("01") || modelo == QLatin1String("4") || modelo == QLatin1String("04")) {
            // The branch admits just four texts, so the last digit is enough: "1" and "01" give
            // "NF", "4" and "04" give "NFP".
            modeloDoc = modelo.endsWith(QLatin1Char('1')) ? QStringLiteral("NF") : QStringLiteral("NFP");
            const QDate data = QDate::fromString(v("DataEmissao").toString().trimmed(), QStringLiteral("dd/MM/yyyy"));
            const QString valor = v("Valor").toString().trimmed();
            db::Params q{{QStringLiteral("DATA"), data},
                         {QStringLiteral("ESPECIE"), v("especie").toString()},
                         {QStringLiteral("NUMERO"), qint64(numero(v("Nota")))},
                         {QStringLiteral("SERIE"), v("serie").toString()}};
            QString comValor;
            // The value narrows the search when the row carries one. An empty text or a plain "0"
            // leaves the condition out, and date, kind, number and series decide alone.
            if (valor != QLatin1String("0") && !valor.isEmpty()) {
                comValor = QStringLiteral(" AND VALOR_TOTAL = :VALOR");
                q.set(QStringLiteral("VALOR"), numeroXml(valor).value_or(0));
            }
            const db::ResultSet r = c.query(QStringLiteral("SELECT ID_NOTA_FISCAL_PRODUTOR FROM KORVA_PEC.NOTA_FISCAL_PRODUTOR "
                                                           " WHERE DATA_EMISSAO = :DATA AND ESPECIE = :ESPECIE AND NUMERO_NOTA_FISCAL_PRODUTOR = :NUMERO "
                                                           "   AND SERIE = :SERIE AND CHAVE_ACESSO IS NULL%1 ORDER BY ID_NOTA_FISCAL_PRODUTOR")
                                                .arg(comValor),
                                            q);
            // Without a match the document is described by its own number, series and date, since
            // there is no record to point to. An unreadable date is stored as null.
            if (r.isEmpty()) {
                tipo = QStringLiteral("I");
                serie = v("serie");
                numeroDoc = qint64(numero(v("Nota")));
                emissao = data.isValid() ? QVariant(data) : QVariant();
            } else {
                tipo = QStringLiteral("R");
                // The query orders by ID, so the last row is the matching producer invoice with
                // the highest ID. The number, series and date columns stay null here, because the
                // reference already leads to them.
                produtor = r.value(r.rowCount() - 1, 0);
            }
        } else {
            // Skipping happens before the sequence is drawn below, so an ignored row uses up no ID
            // and is not counted in the result.
            continue;
        }
        p.set(QStringLiteral("ENTRADA"), entrada);
        p.set(QStringLiteral("SAIDA"), saida);
        p.set(QStringLiteral("CHAVE"), chave.isEmpty() ? QVariant() : QVariant(chave));
        p.set(QStringLiteral("PRODUTOR"), produtor);
        p.set(QStringLiteral("TIPO"), tipo);
        p.set(QStringLiteral("MODELO"), modeloDoc.isEmpty() ? QVariant() : QVariant(modeloDoc));
        p.set(QStringLiteral("NUMERO"), numeroDoc);
        p.set(QStringLiteral("SERIE"), serie);
        p.set(QStringLiteral("EMISSAO"), emissao);
        p.set(QStringLiteral("ID"), globals::ProximoSequencial(QStringLiteral("korva_mat.sq_nota_entrada_documentos")));
        c.execute(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA_DOCUMENTOS (ID_NOTA_ENTRADA_DOCUMENTOS, SEQUENCIAL_NOTA_ENTRADA, NOTA_ENTRADA_RELACIONADA, "
                                 "NOTA_SAIDA_RELACIONADA, CHAVE_ACESSO, ID_NOTA_FISCAL_PRODUTOR, TIPO, MODELO, NUMERO_DOCUMENTO, SERIE, DATA_EMISSAO) "
                                 "VALUES (:ID, :NOTA, :ENTRADA, :SAIDA, :CHAVE, :PRODUTOR, :TIPO, :MODELO, :NUMERO, :SERIE, :EMISSAO)"),
                  p);
        ++gravados;
    }
    // The header is touched once, after all rows, and only when a key was found. The same
    // statement includes the fragment from NovaVersaoNotaEntrada, so a change to the invoice made
    // here also carries its version change.
    if (algumEncontrado)
        c.execute(QStringLiteral("UPDATE KORVA_MAT.NOTA_ENTRADA SET TIPO_DOCUMENTOS_RELACIONADOS = :R, %1 WHERE SEQUENCIAL_NOTA_ENTRADA = :NOTA")
                      .arg(entry_invoice::NovaVersaoNotaEntrada()),
                  {{QStringLiteral("R"), resumo}, {QStringLiteral("NOTA"), nota}});
    return gravados;
}

// The tests run in order of weight: the not-found flag wins over the type and the situation. For a
// CT-e, "E" with situation "F" or "S" with "I" falls through to the normal colour, and so does a
// type starting with any other letter.
CorDocumentoReferenciado corDocumentoReferenciado(bool ehCTe, int notaNaoEncontrada, const QString &tipoDoc, const QString &situacao)
{
    using Cor = CorDocumentoReferenciado::Cor;
    const QString longo = QStringLiteral("Documento referenciado não encontrado em Notas Entrada ou a Nota de Entrada não está fechada");
    if (!ehCTe)
        return {};
    if (notaNaoEncontrada == 1)
        return {Cor::Vermelho, tipoDoc == QStringLiteral("Não Encon.") ? QStringLiteral("Documento Referenciado não encontrado") : longo, false};
    if (tipoDoc.startsWith(QLatin1Char('E')) && situacao != QLatin1String("F"))
        return {Cor::Vermelho, longo, false};
    if (tipoDoc.startsWith(QLatin1Char('S')) && situacao != QLatin1String("I"))
        return {Cor::Azul, QStringLiteral("Documento referenciado como Nota de Saída não autorizado."), true};
    return {};
}

// A missing setting, an unreadable setting or an invalid entry date all answer false. The start
// date itself counts: with a start of 01/03, an entry on 01/03 is already under the new rule and
// one on 28/02 is not.
bool usaNovaDevolucaoFinanceira(const QDate &dataEntrada)
{
    const QVariant inicio = globals::LeConfiguracao(QStringLiteral("INICIO_NOVA_DEV_FINANCEIRA"));
    if (inicio.isNull() || !dataEntrada.isValid())
        return false;
    const QDate d = inicio.toDate();
    return d.isValid() && dataEntrada >= d;
}

namespace {

// Bulletins whose sales order is charged by card (charge kind "CT"); the caller adds its condition.
const char kBoletinsCartao[] = "SELECT 1 FROM KORVA_VEN.BOLETIM_OCORRENCIA_DEV B "
                               "  JOIN KORVA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = B.SEQUENCIAL_PEDIDO "
                               "  JOIN KORVA_FIN.ESPECIE_COBRANCA E ON E.ID_ESPECIE_COBRANCA = P.ID_ESPECIE_COBRANCA "
                               " WHERE E.TIPO = 'CT' ";

} // namespace

// Finds the bulletins through their link to the invoice, so during a save it answers correctly
// only after insereVinculos has written that link.
bool boletimPedidoCartao(double nota)
{
    return !conexao()
                .query(QLatin1String(kBoletinsCartao) + QStringLiteral("AND B.SEQUENCIAL_NOTA_ENTRADA = :NOTA"), {{QStringLiteral("NOTA"), nota}})
                .isEmpty();
}

// Works from the bulletin IDs in the window and needs no saved link, unlike boletimPedidoCartao.
// It makes one query per listed bulletin and stops at the first one charged by card; an empty list
// gives false.
bool boletinsListadosCartao(const ImportacaoXml &m)
{
    const auto &bo = m.RxMemoryBO;
    const dataset::Field &id = bo.FieldByName(QStringLiteral("ID_BOLETIM_OCORRENCIA_DEV"));
    const QString sql = QLatin1String(kBoletinsCartao) + QStringLiteral("AND B.ID_BOLETIM_OCORRENCIA_DEV = :BOLETIM");
    for (int i = 0; i < bo.RecordCount(); ++i)
        if (!conexao().query(sql, {{QStringLiteral("BOLETIM"), bo.valueAt(i, id).toDouble()}}).isEmpty())
            return true;
    return false;
}

void distribuiCustoMultiCTe(ImportacaoXml &m)
{
    if (!entry_invoice::vImportacaoMultiCTe)
        return;
    // Done before the empty test, so the table is left unfiltered even when there is no item to
    // charge.
    m.RxMDistribuicaoCusto.SetFiltered(false);
    if (m.RxMemoryData.IsEmpty())
        return;
    m.RxMemoryData.First();
    linhaCusto(m, m.MultiCte_CONTA, m.MultiCte_DESCR_CONTA_CONTABIL_MC, m.MultiCte_OBJETO_CUSTO, m.MultiCte_DESCR_OBJETO_CUSTO_MC,
               formats::RoundHalfEven(numero(m.campoGrade("ProdutoValor").Value())));
}

void distribuiCustoFrete(ImportacaoXml &m)
{
    // A null category is looked up as 0; when no such category exists, the function returns
    // without adding anything.
    const double categoria = m.SeqCategoriaEntrada.isNull() ? 0.0 : m.SeqCategoriaEntrada.toDouble();
    const db::ResultSet cat = conexao().query(QStringLiteral("SELECT COALESCE(FRETE, 0) FRETE, EMPENHO_FRETE, OBJETO_CUSTO_FRETE, "
                                                             "       COALESCE(OBTER_CONTA_DOC_REFERENCIADO, 0) OBTER_CONTA_DOC_REFERENCIADO "
                                                             "  FROM KORVA_MAT.CATEGORIA_NOTA_ENTRADA WHERE SEQUENCIAL_CATEGORIA_ENTRADA = :C"),
                                              {{QStringLiteral("C"), categoria}});
    if (cat.isEmpty() || cat.value(0, QStringLiteral("FRETE")).toInt() != 1)
        return;
    auto &g = m.RxMemoryData;
    // The net values are added unrounded; rounding is left to the moment a row's value is made, so
    // that cents are not lost item by item.
    double total = 0;
    for (int row = 0; row < g.RecordCount(); ++row)
        total += numero(g.valueAt(row, campo(g, "ProdutoValorLiquido")));
    m.RxMDistribuicaoCusto.SetFiltered(false);
    if (g.IsEmpty())
        return;
    g.First();
    const double objeto = numero(cat.value(0, QStringLiteral("OBJETO_CUSTO_FRETE")));
    if (cat.value(0, QStringLiteral("OBTER_CONTA_DOC_REFERENCIADO")).toInt() != 0) {
        // The current referenced document is the one used. If the list is empty or that document
        // is not an entry invoice, no freight row is added at all: the category's own account is
        // not used as a substitute.
        auto &docs = m.RxMemoryDocRelacionados;
        if (docs.IsEmpty() || !campo(docs, "tipo_doc").AsString().startsWith(QLatin1Char('E')))
            return;
        const db::ResultSet itens = conexao().query(
            QStringLiteral("SELECT C.CONTA, I.VALOR_TOTAL, N.VALOR_TOTAL VALOR_NOTA "
                           "  FROM KORVA_MAT.ITEM_ENTRADA I "
                           "  JOIN KORVA_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = I.SEQUENCIAL_NOTA_ENTRADA "
                           "  JOIN KORVA_MAT.MATERIAL M ON M.CODIGO_MATERIAL = I.CODIGO_MATERIAL "
                           "  JOIN KORVA_MAT.GRUPO_CONTA_CONTABIL G ON G.CODIGO_FAMILIA = M.CODIGO_FAMILIA AND G.CODIGO_GRUPO = M.CODIGO_GRUPO "
                           "       AND G.CODIGO_EMPRESA = N.CODIGO_EMPRESA "
                           "  JOIN KORVA_FIS.CONTA_CONTABIL C ON C.CODIGO_CONTA_CONTABIL = G.CONTA_ESTOQUE AND C.CODIGO_EMPRESA = N.CODIGO_EMPRESA "
                           " WHERE I.SEQUENCIAL_NOTA_ENTRADA = :NOTA AND N.CODIGO_EMPRESA = :EMPRESA "
                           " ORDER BY I.SEQUENCIAL_ITEM_ENTRADA"),
            {{QStringLiteral("NOTA"), numero(campo(docs, "sequencial_nota").Value())}, {QStringLiteral("EMPRESA"), m.CodigoEmpresa}});
        // Each item's share of the invoice; the last takes what the others leave of the freight.
        std::vector<double> rateios;
        for (int i = 0; i < itens.rowCount(); ++i) {
            // An invoice whose total is 0 gives every item a share of 0, which avoids the
            // division.
            const double valorNota = numero(itens.value(i, QStringLiteral("VALOR_NOTA")));
            rateios.push_back(valorNota == 0 ? 0 : numero(itens.value(i, QStringLiteral("VALOR_TOTAL"))) / valorNota);
        }
        double somaRateios = 0;
        for (double r : rateios)
            somaRateios += r;
        std::vector<double> valores;
        // The shares come from divisions, so their sum is compared with 1 within a small
        // tolerance. Items of 60 and 40 on an invoice of 100 add up to 1 and the whole freight is
        // split. Items of 60 and 30 add up to 0.9: a freight of 50 then gives 30 and 15, and the
        // other 5 is not distributed.
        if (std::abs(somaRateios - 1) < 1e-9) {
            ValoresItemCusto frete;
            frete.produtoValor = total;
            valores = rateiaValorItem(rateios, frete);
        } else {
            // Items that do not make up the invoice: each its own share, nothing more.
            for (double r : rateios)
                valores.push_back(formats::RoundHalfEven(total * r));
        }
        // The values are indexed like the query's rows, so there must be one value for each item.
        // Every row goes to the material of the grid's first item; only the account changes.
        for (int i = 0; i < itens.rowCount(); ++i)
            linhaCusto(m, itens.value(i, QStringLiteral("CONTA")).toDouble(), std::nullopt, objeto, std::nullopt, valores[std::size_t(i)]);
        return;
    }
    linhaCusto(m, numero(cat.value(0, QStringLiteral("EMPENHO_FRETE"))), std::nullopt, objeto, std::nullopt, formats::RoundHalfEven(total));
}

} // namespace korva::xml_import
