/*
 * Builds the SQL and runs the database work for the documents an entry invoice refers to, and for
 * the freight invoices apportioned over entry invoices. One UNION statement turns the differently
 * linked rows of NOTA_ENTRADA_DOCUMENTOS into a single list, and a line proposed for a new
 * document uses the same column names as keys. Saving such a line is handed to the items routines,
 * while the deletions and the freight insert open and commit their own transaction here. The
 * functions keep no state between calls: each works from the connection and the values it is
 * given.
 */
#include "entry_invoice/core/DocumentosRelacionadosNota.h"

#include "platform/db/Connection.h"


namespace korva::entry_invoice {

using items::LinhaDocumento;

namespace {

// The columns every branch of the list gives, in order, after the kind text.
QString ramo(const QString &tipo, const QString &documento, const QString &parceiro, const QString &outros, const QString &de, const QString &onde)
{
    // The six texts go in with one arg call, which replaces all markers in a single pass, so a
    // percent sign inside a fragment is not taken for a marker. A fragment with its own %1 must
    // therefore be completed before it is passed, or that %1 stays in the SQL. The CASE only takes
    // effect in branch 7, as the conditions of the other branches shut out type 'I'.
    return QStringLiteral("SELECT CASE WHEN D.TIPO = 'I' THEN 'Inconsistência' ELSE %1 END TIPO, %2, %3, D.ID_NOTA_ENTRADA_DOCUMENTOS, %4 FROM %5 WHERE %6")
        .arg(tipo, documento, parceiro, outros, de, onde);
}

// Rows of the first six branches: not a CT-e and not a producer invoice typed in or imported.
const char *const RamosDocumento = "COALESCE(D.TIPO, ' ') NOT IN ('C', 'P', 'I') AND D.TIPO IS NOT NULL";

} // namespace

// Composes the list from shared fragments, one SELECT per way a row can point to its document. A
// column added to one branch must be added to all eight at the same position, because a UNION
// matches columns by position and not by name.
QString SQLDocumentosRelacionados()
{
    // Document columns of branches 1 and 2, which differ only in whether the related invoice
    // belongs to a client or to a supplier. The number is cast to text, as it also is in the
    // output and producer invoice branches.
    const QString docNota = QStringLiteral("NE.ESPECIE, NE.SERIE, CAST(NE.NOTA_ENTRADA AS VARCHAR(20)) NUMERO_DOCUMENTO, NE.DATA_EMISSAO, NE.DATA_ENTRADA");
    // Here %1 is the freight: 0 for a client's invoice, the purchase order subquery for a
    // supplier's. That subquery depends on the main invoice and not on the single row, so every
    // supplier row repeats the same total: with orders of 100 and 50 delivered on two related
    // invoices, both rows show 150. Adding up VALOR_FRETE over the rows would count it twice.
    const QString colsNota = QStringLiteral(
        "CAST(NULL AS VARCHAR(20)) DESCRICAO_NOTA, D.ID_RECEBIMENTO_GADO, D.ID_NOTA_FISCAL_PRODUTOR, D.SEQUENCIAL_NOTA_ENTRADA, "
        "CAST(NULL AS INTEGER) SEQUENCIAL_NOTA_SAIDA, D.NOTA_ENTRADA_RELACIONADA, D.NOTA_SAIDA_RELACIONADA, D.SEQUENCIAL_ROMANEIO, %1 VALOR_FRETE, "
        "NF.CHAVE_ACESSO, COALESCE(D.VALOR_RATEIO, 0) VALOR_RATEIO, D.NP_MODELO_DOCUMENTO_FISCAL, D.NP_ID_PROPRIEDADE_RURAL, "
        "CAST(NULL AS VARCHAR(100)) DESC_PROPRIEDADE_RURAL, D.NP_ID_ENTIDADE, D.ID_CTE");
    // Here %1 is the inner join to the client or the supplier, and this join decides which of the
    // two branches a related invoice falls in. The join to NOTA_FISCAL is a left one, so an
    // invoice without an electronic counterpart stays in the list with a null access key.
    const QString deNota = QStringLiteral("KORVA_MAT.NOTA_ENTRADA_DOCUMENTOS D JOIN KORVA_MAT.NOTA_ENTRADA NE ON NE.SEQUENCIAL_NOTA_ENTRADA = D.NOTA_ENTRADA_RELACIONADA "
                                          "%1 LEFT JOIN KORVA_NFE.NOTA_FISCAL NF ON NF.SEQUENCIAL_NOTA = NE.SEQUENCIAL_NOTA_ENTRADA");
    // The freight of the distinct purchase orders delivered on the entry invoices this invoice relates.
    const QString freteOrdens = QStringLiteral(
        "COALESCE((SELECT SUM(OC.FRETE) FROM KORVA_MAT.ORDEM_COMPRA OC WHERE EXISTS (SELECT 1 FROM KORVA_MAT.ORDEM_COMPRA_ENTREGUE OE "
        "JOIN KORVA_MAT.NOTA_ENTRADA_DOCUMENTOS D2 ON D2.NOTA_ENTRADA_RELACIONADA = OE.SEQUENCIAL_NOTA_ENTRADA "
        "WHERE D2.SEQUENCIAL_NOTA_ENTRADA = D.SEQUENCIAL_NOTA_ENTRADA AND OE.NUMERO_ORDEM_COMPRA = OC.NUMERO_ORDEM_COMPRA "
        "AND OE.ANO_ORDEM_COMPRA = OC.ANO_ORDEM_COMPRA)), 0)");
    // Document columns of branches 4 and 5. The issue date is given a second time as DATA_ENTRADA
    // to keep the column positions equal to those of the entry invoices.
    const QString produtor = QStringLiteral(
        "NP.ESPECIE, NP.SERIE, CAST(NP.NUMERO AS VARCHAR(20)) NUMERO_DOCUMENTO, NP.DATA_EMISSAO, NP.DATA_EMISSAO DATA_ENTRADA");
    // The name comes from a left join, so it is null when the entity that issued the producer
    // invoice has no supplier record. The total turns null into 0.
    const QString parceiroProdutor = QStringLiteral("F.RAZAO_SOCIAL CLIENTE_FORNECEDOR, COALESCE(NP.VALOR_TOTAL, 0) VALOR_TOTAL");
    // Here %1 is the source of the cattle receipt's number: the receipt found through the order in
    // branch 4, the one stored on the row in branch 5. DESCRICAO_NOTA joins the number and the
    // issue date with " - ", and becomes null under standard SQL if either of them is null.
    const QString colsProdutor = QStringLiteral(
        "F.CGC CODIGO_FORNECEDOR, CAST(NULL AS INTEGER) CODIGO_ENTIDADE, F.RAZAO_SOCIAL DESCRICAO_FORNECEDOR, "
        "CAST(NP.NUMERO AS VARCHAR(20)) || ' - ' || CAST(NP.DATA_EMISSAO AS VARCHAR(10)) DESCRICAO_NOTA, %1 ID_RECEBIMENTO_GADO, D.ID_NOTA_FISCAL_PRODUTOR, "
        "D.SEQUENCIAL_NOTA_ENTRADA, CAST(NULL AS INTEGER) SEQUENCIAL_NOTA_SAIDA, D.NOTA_ENTRADA_RELACIONADA, D.NOTA_SAIDA_RELACIONADA, "
        "D.SEQUENCIAL_ROMANEIO, COALESCE(RG.VALOR_FRETE, 0) VALOR_FRETE, CAST(' ' AS VARCHAR(44)) CHAVE_ACESSO, 0 VALOR_RATEIO, "
        "D.NP_MODELO_DOCUMENTO_FISCAL, D.NP_ID_PROPRIEDADE_RURAL, CAST(NULL AS VARCHAR(100)) DESC_PROPRIEDADE_RURAL, D.NP_ID_ENTIDADE, D.ID_CTE");
    // Here %1 is the condition that picks the cattle receipt. Being part of a left join, it never
    // removes the producer invoice: without a matching receipt the row remains and its freight is
    // 0. Branch 4 matches only the lowest receipt number of the order, so receipts 12 and 15 of
    // one order give one row, with 12, and not two.
    const QString deProdutor = QStringLiteral(
        "KORVA_MAT.NOTA_ENTRADA_DOCUMENTOS D JOIN KORVA_PEC.NOTA_FISCAL_PRODUTOR NP ON NP.ID_NOTA_FISCAL_PRODUTOR = D.ID_NOTA_FISCAL_PRODUTOR "
        "LEFT JOIN KORVA_MAT.FORNECEDOR F ON F.ID_ENTIDADE = NP.ID_ENTIDADE AND F.ID_ENTIDADE IS NOT NULL "
        "LEFT JOIN KORVA_PEC.RECEBIMENTO_GADO RG ON %1");
    // The type is looked at first: 'P' and 'I' go to branch 7, 'C' to branch 8, and other non-null
    // types to the first six, which then go by the links that are filled. A 'P' row with no link
    // at all is thus listed by 7 and not by 6 as unmatched. A row whose type is null is in no
    // branch. The first branch also names the columns of the whole result, and the typed NULL
    // casts give its empty columns a definite type for the UNION.
    const QStringList ramos = {
        // 1: a related entry invoice of a client.
        ramo(QStringLiteral("'Entrada'"), docNota, QStringLiteral("CL.RAZAO_SOCIAL CLIENTE_FORNECEDOR, COALESCE(NE.VALOR_TOTAL, 0) VALOR_TOTAL"),
             QStringLiteral("CL.CGC CODIGO_FORNECEDOR, CAST(NULL AS INTEGER) CODIGO_ENTIDADE, CAST(NULL AS VARCHAR(100)) DESCRICAO_FORNECEDOR, ") +
                 colsNota.arg(QStringLiteral("0")),
             deNota.arg(QStringLiteral("JOIN KORVA_FIN.CLIENTE CL ON CL.CODIGO_CLIENTE = NE.CODIGO_CLIENTE")), QString::fromLatin1(RamosDocumento)),
        // 2: a related entry invoice of a supplier, with the freight of the purchase orders.
        ramo(QStringLiteral("'Entrada'"), docNota, QStringLiteral("FO.RAZAO_SOCIAL CLIENTE_FORNECEDOR, COALESCE(NE.VALOR_TOTAL, 0) VALOR_TOTAL"),
             QStringLiteral("FO.CGC CODIGO_FORNECEDOR, CAST(NULL AS INTEGER) CODIGO_ENTIDADE, FO.RAZAO_SOCIAL DESCRICAO_FORNECEDOR, ") + colsNota.arg(freteOrdens),
             deNota.arg(QStringLiteral("JOIN KORVA_MAT.FORNECEDOR FO ON FO.CODIGO_FORNECEDOR = NE.CODIGO_FORNECEDOR")), QString::fromLatin1(RamosDocumento)),
        // 3: a related output invoice, with the freight its sales order pays.
        ramo(QStringLiteral("'Saída'"),
             QStringLiteral("NS.ESPECIE, NS.SERIE, CAST(NS.NOTA_SAIDA AS VARCHAR(20)) NUMERO_DOCUMENTO, NS.DATA_EMISSAO, NS.DATA_EMISSAO DATA_ENTRADA"),
             QStringLiteral("CL.RAZAO_SOCIAL CLIENTE_FORNECEDOR, COALESCE(NS.VALOR_TOTAL, 0) VALOR_TOTAL"),
             QStringLiteral("CAST('' AS VARCHAR(20)) CODIGO_FORNECEDOR, CAST(NULL AS INTEGER) CODIGO_ENTIDADE, CAST(NULL AS VARCHAR(100)) DESCRICAO_FORNECEDOR, "
                            "CAST(NULL AS VARCHAR(20)) DESCRICAO_NOTA, D.ID_RECEBIMENTO_GADO, D.ID_NOTA_FISCAL_PRODUTOR, D.SEQUENCIAL_NOTA_ENTRADA, "
                            "NS.SEQUENCIAL_NOTA_SAIDA, D.NOTA_ENTRADA_RELACIONADA, D.NOTA_SAIDA_RELACIONADA, NS.SEQUENCIAL_ROMANEIO, "
                            "COALESCE(PV.VALOR_FRETE_PAGAR, 0) VALOR_FRETE, NF.CHAVE_ACESSO, 0 VALOR_RATEIO, D.NP_MODELO_DOCUMENTO_FISCAL, "
                            "D.NP_ID_PROPRIEDADE_RURAL, CAST(NULL AS VARCHAR(100)) DESC_PROPRIEDADE_RURAL, D.NP_ID_ENTIDADE, D.ID_CTE"),
             QStringLiteral("KORVA_MAT.NOTA_ENTRADA_DOCUMENTOS D JOIN KORVA_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = D.NOTA_SAIDA_RELACIONADA "
                            "LEFT JOIN KORVA_FIN.CLIENTE CL ON CL.CODIGO_CLIENTE = NS.CODIGO_CLIENTE "
                            "LEFT JOIN KORVA_VEN.PEDIDO PV ON PV.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO "
                            "LEFT JOIN KORVA_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = NS.ID_NOTA_FISCAL"),
             QString::fromLatin1(RamosDocumento)),
        // 4: a producer invoice on a row without its cattle receipt: the first receipt of its cattle order.
        ramo(QStringLiteral("'Recebimento'"), produtor, parceiroProdutor, colsProdutor.arg(QStringLiteral("RG.ID_RECEBIMENTO_GADO")),
             deProdutor.arg(QStringLiteral("RG.ID_RECEBIMENTO_GADO = (SELECT MIN(R2.ID_RECEBIMENTO_GADO) FROM KORVA_PEC.RECEBIMENTO_GADO R2 "
                                           "WHERE R2.ID_ORDEM_COMPRA_GADO = NP.ID_ORDEM_COMPRA_GADO)")),
             QString::fromLatin1(RamosDocumento) + QStringLiteral(" AND D.ID_RECEBIMENTO_GADO IS NULL")),
        // 5: a producer invoice on a row with its cattle receipt.
        ramo(QStringLiteral("'Recebimento'"), produtor, parceiroProdutor, colsProdutor.arg(QStringLiteral("D.ID_RECEBIMENTO_GADO")),
             deProdutor.arg(QStringLiteral("RG.ID_RECEBIMENTO_GADO = D.ID_RECEBIMENTO_GADO")),
             QString::fromLatin1(RamosDocumento) + QStringLiteral(" AND D.ID_RECEBIMENTO_GADO IS NOT NULL")),
        // 6: a row that matched no stored document.
        ramo(QStringLiteral("'Recebimento'"), QStringLiteral("D.ESPECIE, D.SERIE, D.NUMERO_DOCUMENTO, D.DATA_EMISSAO, D.DATA_EMISSAO DATA_ENTRADA"),
             QStringLiteral("CAST(NULL AS VARCHAR(100)) CLIENTE_FORNECEDOR, 0 VALOR_TOTAL"),
             QStringLiteral("CAST(NULL AS VARCHAR(20)) CODIGO_FORNECEDOR, CAST(NULL AS INTEGER) CODIGO_ENTIDADE, "
                            "CASE WHEN D.ESPECIE = 'NFP' THEN 'NFP não encontrada' ELSE 'nfe não encontrada' END DESCRICAO_FORNECEDOR, "
                            "CAST(NULL AS VARCHAR(20)) DESCRICAO_NOTA, D.ID_RECEBIMENTO_GADO, D.ID_NOTA_FISCAL_PRODUTOR, D.SEQUENCIAL_NOTA_ENTRADA, "
                            "CAST(NULL AS INTEGER) SEQUENCIAL_NOTA_SAIDA, D.NOTA_ENTRADA_RELACIONADA, D.NOTA_SAIDA_RELACIONADA, D.SEQUENCIAL_ROMANEIO, "
                            "0 VALOR_FRETE, D.CHAVE_ACESSO, 0 VALOR_RATEIO, D.NP_MODELO_DOCUMENTO_FISCAL, D.NP_ID_PROPRIEDADE_RURAL, "
                            "CAST(NULL AS VARCHAR(100)) DESC_PROPRIEDADE_RURAL, D.NP_ID_ENTIDADE, D.ID_CTE"),
             QStringLiteral("KORVA_MAT.NOTA_ENTRADA_DOCUMENTOS D"),
             QString::fromLatin1(RamosDocumento) + QStringLiteral(" AND D.NOTA_ENTRADA_RELACIONADA IS NULL AND D.NOTA_SAIDA_RELACIONADA IS NULL "
                                                                  "AND D.ID_NOTA_FISCAL_PRODUTOR IS NULL")),
        // 7: a producer invoice typed in, or an imported reference not found.
        ramo(QStringLiteral("'Nota Fiscal Produtor'"), QStringLiteral("D.ESPECIE, D.SERIE, D.NUMERO_DOCUMENTO, D.DATA_EMISSAO, D.DATA_EMISSAO DATA_ENTRADA"),
             QStringLiteral("E.NOME CLIENTE_FORNECEDOR, COALESCE(D.VALOR_RATEIO, 0) VALOR_TOTAL"),
             QStringLiteral("E.CPF_CNPJ CODIGO_FORNECEDOR, E.CODIGO_ENTIDADE, CAST(NULL AS VARCHAR(100)) DESCRICAO_FORNECEDOR, "
                            "CAST(NULL AS VARCHAR(20)) DESCRICAO_NOTA, D.ID_RECEBIMENTO_GADO, D.ID_NOTA_FISCAL_PRODUTOR, D.SEQUENCIAL_NOTA_ENTRADA, "
                            "CAST(NULL AS INTEGER) SEQUENCIAL_NOTA_SAIDA, D.NOTA_ENTRADA_RELACIONADA, D.NOTA_SAIDA_RELACIONADA, D.SEQUENCIAL_ROMANEIO, "
                            "0 VALOR_FRETE, D.CHAVE_ACESSO, COALESCE(D.VALOR_RATEIO, 0) VALOR_RATEIO, D.NP_MODELO_DOCUMENTO_FISCAL, "
                            "D.NP_ID_PROPRIEDADE_RURAL, PR.DESCRICAO DESC_PROPRIEDADE_RURAL, D.NP_ID_ENTIDADE, D.ID_CTE"),
             QStringLiteral("KORVA_MAT.NOTA_ENTRADA_DOCUMENTOS D LEFT JOIN KORVA_VEN.ENTIDADE E ON E.ID_ENTIDADE = D.NP_ID_ENTIDADE "
                            "LEFT JOIN KORVA_PEC.PROPRIEDADE_RURAL PR ON PR.ID_PROPRIEDADE_RURAL = D.NP_ID_PROPRIEDADE_RURAL"),
             QStringLiteral("D.TIPO IN ('P', 'I')")),
        // 8: a CT-e, with the invoice's supplier, else its client.
        ramo(QStringLiteral("'CT-e'"),
             QStringLiteral("CAST(C.ESPECIE AS VARCHAR(10)) ESPECIE, CAST(C.SERIE AS VARCHAR(19)) SERIE, C.NUMERO_DOCUMENTO, C.DATA_EMISSAO, "
                            "C.DATA_EMISSAO DATA_ENTRADA"),
             QStringLiteral("COALESCE(FO.RAZAO_SOCIAL, CL.RAZAO_SOCIAL) CLIENTE_FORNECEDOR, COALESCE(C.VALOR_PRESTACAO_SERVICO_TOTAL, 0) VALOR_TOTAL"),
             QStringLiteral("COALESCE(FO.CGC, CL.CGC) CODIGO_FORNECEDOR, CAST(NULL AS INTEGER) CODIGO_ENTIDADE, CAST(NULL AS VARCHAR(100)) DESCRICAO_FORNECEDOR, "
                            "CAST(NULL AS VARCHAR(20)) DESCRICAO_NOTA, D.ID_RECEBIMENTO_GADO, D.ID_NOTA_FISCAL_PRODUTOR, D.SEQUENCIAL_NOTA_ENTRADA, "
                            "CAST(NULL AS INTEGER) SEQUENCIAL_NOTA_SAIDA, D.NOTA_ENTRADA_RELACIONADA, D.NOTA_SAIDA_RELACIONADA, D.SEQUENCIAL_ROMANEIO, "
                            "0 VALOR_FRETE, C.CHAVE_ACESSO, COALESCE(D.VALOR_RATEIO, 0) VALOR_RATEIO, D.NP_MODELO_DOCUMENTO_FISCAL, "
                            "D.NP_ID_PROPRIEDADE_RURAL, CAST(NULL AS VARCHAR(100)) DESC_PROPRIEDADE_RURAL, D.NP_ID_ENTIDADE, D.ID_CTE"),
             QStringLiteral("KORVA_MAT.NOTA_ENTRADA_DOCUMENTOS D JOIN KORVA_FIS.CTE C ON C.ID_CTE = D.ID_CTE "
                            "JOIN KORVA_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = D.SEQUENCIAL_NOTA_ENTRADA "
                            "LEFT JOIN KORVA_MAT.FORNECEDOR FO ON FO.CODIGO_FORNECEDOR = N.CODIGO_FORNECEDOR "
                            "LEFT JOIN KORVA_FIN.CLIENTE CL ON CL.CODIGO_CLIENTE = N.CODIGO_CLIENTE"),
             QStringLiteral("D.TIPO = 'C'")),
    };
    // The UNION is wrapped as X so that one parameter and one ordering serve all the branches.
    // UNION without ALL also drops rows that are equal in every column, so a join that repeats the
    // same values does not show a document twice. Rows are sorted by the key of the document line,
    // whichever branch they come from.
    return QStringLiteral("SELECT * FROM (") + ramos.join(QStringLiteral(" UNION ")) +
           QStringLiteral(") X WHERE X.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA ORDER BY X.ID_NOTA_ENTRADA_DOCUMENTOS");
}

// Runs the list for one entry invoice. The parameter name must stay equal to the marker in the
// statement's outer WHERE.
db::ResultSet documentosRelacionados(db::Connection &c, double sequencialNota)
{
    return c.query(SQLDocumentosRelacionados(), {{QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), sequencialNota}});
}

// Prepares the starting values of a new line without writing a line to the database. A key is set
// only when there is a value to propose, so a caller must expect keys to be absent, and an invoice
// with neither manual apportionment nor type "NP" gets an empty line.
LinhaDocumento novaLinhaDocumento(db::Connection &c, const NotaDocumentos &nota)
{
    LinhaDocumento l;
    // Only manual apportionment proposes an amount, obtained from the items routine for this
    // invoice. In the other case VALOR_RATEIO is left out rather than set to 0.
    if (nota.referencia.rateioManual == 1)
        l[QStringLiteral("VALOR_RATEIO")] = items::retornaValorPendenteRel(c, nota.referencia.sequencial);
    // Producer invoices are typed in by hand, so their kind, model, type and issue date are filled
    // in advance.
    if (nota.referencia.tipoDocumentos == QLatin1String("NP")) {
        l[QStringLiteral("ESPECIE")] = QStringLiteral("NFP");
        // Supplier and rural property are proposed together or not at all. With supplier 57 and a
        // null or zero property, neither is filled, although the supplier is known.
        if (nota.referencia.codigoFornecedor > 0 && !nota.idPropriedadeRural.isNull() && nota.idPropriedadeRural.toDouble() != 0) {
            // The supplier's code is stored under the entity's key, next to the name shown for it.
            l[QStringLiteral("CODIGO_ENTIDADE")] = nota.referencia.codigoFornecedor;
            l[QStringLiteral("CLIENTE_FORNECEDOR")] = nota.razaoSocialFornecedor;
            l[QStringLiteral("NP_ID_PROPRIEDADE_RURAL")] = nota.idPropriedadeRural;
            l[QStringLiteral("DESC_PROPRIEDADE_RURAL")] = nota.descPropriedadeRural;
        }
        l[QStringLiteral("DATA_EMISSAO")] = nota.dataEmissao;
        // Type 'P' is the one that branch 7 of the list selects and the first six branches
        // exclude.
        l[QStringLiteral("TIPO")] = QStringLiteral("P");
        l[QStringLiteral("NP_MODELO_DOCUMENTO_FISCAL")] = 4;
    }
    return l;
}

// Passes on only the reference part of the invoice data; the supplier name, property and date
// serve novaLinhaDocumento alone. No transaction is opened here, unlike in the deletion below, and
// the result of the items routine is returned unchanged.
int gravaDocumentoRelacionado(db::Connection &c, const NotaDocumentos &nota, const LinhaDocumento &linha)
{
    return items::gravaDocumentoReferenciado(c, nota.referencia, linha);
}

// Removes one line by its own key, ID_NOTA_ENTRADA_DOCUMENTOS, not by the number of the invoice or
// of the related document. The document it pointed to is not touched by this statement. The commit
// is reached only if the DELETE raises no exception.
void excluiDocumentoRelacionado(db::Connection &c, double idLinha)
{
    db::Transaction t(c);
    c.execute(QStringLiteral("DELETE FROM KORVA_MAT.NOTA_ENTRADA_DOCUMENTOS WHERE ID_NOTA_ENTRADA_DOCUMENTOS = :ID"), {{QStringLiteral("ID"), idLinha}});
    t.commit();
}

EstadoTipoDocumentos estadoTipoDocumentos(const QString &tipo, bool ehFrete, bool fechamentoFreteFaturamento)
{
    // The two flags are filled by position, so their order must follow the fields of
    // EstadoTipoDocumentos. At most one is true, since the type cannot be "NE" and "NS" at once:
    // "NS" on a freight invoice gives false and true with the billing closure on, and false twice
    // with it off.
    return {tipo == QLatin1String("NE"), tipo == QLatin1String("NS") && ehFrete && fechamentoFreteFaturamento};
}

// Lists the entry invoices over which one freight invoice is apportioned; the parameter is the
// freight invoice, not the entry invoice. Both joins are inner, so an entry invoice without a
// supplier does not appear even if its link row exists.
QString SQLFreteNota()
{
    return QStringLiteral("SELECT F.SEQUENCIAL_FRETE_NOTA_ENTRADA, F.SEQUENCIAL_NOTA_FRETE, F.SEQUENCIAL_NOTA_ENTRADA, N.NOTA_ENTRADA, N.SERIE, N.ESPECIE, "
                          "N.DATA_ENTRADA, N.VALOR_TOTAL, FO.RAZAO_SOCIAL, FO.CODIGO_FORNECEDOR FROM KORVA_MAT.FRETE_NOTA_ENTRADA F "
                          "JOIN KORVA_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = F.SEQUENCIAL_NOTA_ENTRADA "
                          "JOIN KORVA_MAT.FORNECEDOR FO ON FO.CODIGO_FORNECEDOR = N.CODIGO_FORNECEDOR "
                          "WHERE F.SEQUENCIAL_NOTA_FRETE = :SEQUENCIAL_NOTA_FRETE ORDER BY F.SEQUENCIAL_FRETE_NOTA_ENTRADA");
}

// Links a freight invoice to an entry invoice and returns the key of the new link, or 0 when the
// question about differing entry dates was not answered with yes. Nothing is written in that case.
double gravaFreteNota(db::Connection &c, double notaFrete, const QDate &dataEntradaFrete, double notaEntrada,
                      const std::function<bool(const QString &)> &confirma)
{
    // The result is read by position further down, number at 0 and entry date at 1, so the order
    // of these columns matters.
    const db::ResultSet r = c.query(QStringLiteral("SELECT /*PRG #1754*/ NOTA_ENTRADA, DATA_ENTRADA FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :N"),
                                    {{QStringLiteral("N"), notaEntrada}});
    // Without a row there is no date to compare, so the question is skipped and the insert follows
    // directly.
    if (!r.isEmpty()) {
        const QDate data = r.value(0, 1).toDate();
        // Only whole days are compared, as toDate drops a time of day. Two missing dates count as
        // equal and raise no question, while one missing date against a real one does.
        if (data != dataEntradaFrete) {
            // Writes the date with the day first; a missing date becomes empty text inside the
            // question.
            const auto texto = [](const QDate &d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); };
            const QString pergunta = QStringLiteral("A nota entrada ") + r.value(0, 0).toString() + QStringLiteral(" a qual irá fazer o rateio possui data entrada ") +
                                     texto(data) + QStringLiteral(" diferente da nota do frete ") + texto(dataEntradaFrete) + QStringLiteral(", deseja prosseguir ?");
            // A caller that supplies no callback is treated as having answered no. The test for an
            // empty function must come first, because calling an empty std::function throws.
            if (!confirma || !confirma(pergunta))
                return 0;
        }
    }
    // The transaction starts only after the answer, so none is opened here while the user is
    // deciding, and a refusal uses up no sequence value.
    db::Transaction t(c);
    // The key is taken before the insert because it is also the return value. As a double it is
    // exact up to 2 to the power of 53.
    const double chave = double(c.nextSequenceValue(QStringLiteral("KORVA_MAT.SQ_FRETE_NOTA_ENTRADA")));
    c.execute(QStringLiteral("INSERT INTO KORVA_MAT.FRETE_NOTA_ENTRADA (SEQUENCIAL_FRETE_NOTA_ENTRADA, SEQUENCIAL_NOTA_FRETE, SEQUENCIAL_NOTA_ENTRADA) "
                             "VALUES (:K, :F, :N)"),
              {{QStringLiteral("K"), chave}, {QStringLiteral("F"), notaFrete}, {QStringLiteral("N"), notaEntrada}});
    t.commit();
    return chave;
}

// Undoes gravaFreteNota by the key that it returned, which is also the first column of
// SQLFreteNota. Only the link is deleted; both invoices stay.
void excluiFreteNota(db::Connection &c, double sequencialFrete)
{
    db::Transaction t(c);
    c.execute(QStringLiteral("DELETE FROM KORVA_MAT.FRETE_NOTA_ENTRADA WHERE SEQUENCIAL_FRETE_NOTA_ENTRADA = :K"), {{QStringLiteral("K"), sequencialFrete}});
    t.commit();
}

} // namespace korva::entry_invoice
