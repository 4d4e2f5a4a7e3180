/*
 * Carries the older import model over to the NF-e 2.00 and CT-e 1.04 layouts. The methods bind the
 * document with those layouts and hand the resulting nodes to the reading steps of
 * ImportacaoLegada, which fix the order of the work. The purchase order items named in the memo
 * are looked up through the scratch list KORVA.CLAUSULA_IN, and a save policy is built by changing
 * some settings of the legacy one.
 */
#include "xml_import/core/ImportacaoAntiga.h"

#include "globals/U_KORVA.h"
#include "platform/core/Messages.h"
#include "platform/dataset/Field.h"
#include "platform/db/Connection.h"
#include "xml_import/core/ImportacaoInterno.h"

namespace korva::xml_import {

using namespace korva;
using internal::conexao;
using internal::numero;

ImportacaoAntiga::ImportacaoAntiga()
{
    pisCofinsDoDocumento = true;
}

// Takes the document as a parameter because ExecutaWS asks for this element before it calls
// vincula(doc).
xml::Node ImportacaoAntiga::elementoDocumento(bool nfe, const xml::Document &doc) const
{
    if (nfe)
        return procNFe_v200::BindNfeProc(doc).Get_NFe();
    return procCTe_v104::BindCteProc(doc).Get_CTe();
}

QString ImportacaoAntiga::cnpjDoEmitente(bool nfe, const xml::Document &doc) const
{
    if (nfe)
        return procNFe_v200::BindNfeProc(doc).Get_NFe().Get_infNFe().Get_emit().Get_CNPJ();
    return procCTe_v104::BindCteProc(doc).Get_CTe().Get_infCte().Get_emit().Get_CNPJ();
}

procNFe_v200::IXMLTNfeProc ImportacaoAntiga::DocXML200() const
{
    return procNFe_v200::BindNfeProc(documento());
}

procCTe_v104::IXMLCteProc ImportacaoAntiga::DocXMLCTe104() const
{
    return procCTe_v104::BindCteProc(documento());
}

void ImportacaoAntiga::leCabecalhoNFeLeiaute()
{
    leCabecalhoNFe(DocXML200().Get_NFe().Get_infNFe());
}

xml::Node ImportacaoAntiga::cobrancaNFe() const
{
    return DocXML200().Get_NFe().Get_infNFe().Get_cobr();
}

void ImportacaoAntiga::carregaDocumentosRelacionados()
{
    const auto inf = DocXMLCTe104().Get_CTe().Get_infCte();
    const xml::Node rem = inf.Get_rem();
    // A document without notes under rem may carry them in infCTeNorm; the NF-e keys are only the sender's.
    ImportacaoLegada::carregaDocumentosRelacionados(rem.hasChild("infNF") ? rem : xml::Node(inf.Get_infCTeNorm()), rem);
}

std::vector<ImportacaoAntiga::ItemCompra> ImportacaoAntiga::itensCompra() const
{
    // The memo's references reach the statement as values of the scratch list (key 0), never as its text.
    globals::LimpaClausulaIn(0);
    for (const QString &linha : Memo_OrdemCompra)
        if (!linha.trimmed().isEmpty())
            globals::InsereClausulaIn(0, linha.trimmed());
    // Both sides compare as text, so a memo line has to read year/number exactly: "2024/15" finds
    // order 15 of 2024, "2024/015" does not. An empty memo leaves the list empty and gives no
    // items. The LEFT JOIN keeps an item whose material has no V_MATERIAL row, with a null name.
    const db::ResultSet r = conexao().query(
        QStringLiteral("SELECT CAST(I.ANO_ORDEM_COMPRA AS VARCHAR(4)) || '/' || CAST(I.NUMERO_ORDEM_COMPRA AS VARCHAR(10)) ORDEM, I.CODIGO_MATERIAL, "
                       "       M.NOME, I.QUANTIDADE, I.CODIGO_UNIDADE_MEDIDA, I.VALOR_UNITARIO, I.VALOR_TOTAL "
                       "  FROM KORVA_MAT.ITEM_COMPRA I LEFT JOIN KORVA_MAT.V_MATERIAL M ON M.CODIGO_MATERIAL = I.CODIGO_MATERIAL "
                       " WHERE CAST(I.ANO_ORDEM_COMPRA AS VARCHAR(4)) || '/' || CAST(I.NUMERO_ORDEM_COMPRA AS VARCHAR(10)) IN "
                       "       (SELECT CARACTER FROM KORVA.CLAUSULA_IN WHERE CHAVE = 0) "
                       " ORDER BY I.ANO_ORDEM_COMPRA, I.NUMERO_ORDEM_COMPRA, I.CODIGO_MATERIAL"));
    std::vector<ItemCompra> itens;
    // Column 4, the unit, goes in before column 3, the quantity: the aggregate takes its texts
    // first and its numbers after.
    for (int i = 0; i < r.rowCount(); ++i)
        itens.push_back({r.value(i, 0).toString(), r.value(i, 1).toString(), r.value(i, 2).toString(), r.value(i, 4).toString(),
                         numero(r.value(i, 3)), numero(r.value(i, 5)), numero(r.value(i, 6))});
    return itens;
}

PoliticaGravacao politicaGravacaoAntiga()
{
    // What is not reassigned below stays as the legacy policy sets it, such as the invoice left
    // open and the item total without IPI.
    PoliticaGravacao p = politicaGravacaoLegada();
    p.prefixoMensagem.clear();
    // Its titles go against the document's total to the cent.
    p.casasConferenciaTitulos = 2;
    // The oldest save checks that the PARA codes are there; the CFOP's direction is the grid's check.
    p.verificaCfop = [](ImportacaoXml &, const QString &, const QString &, const QString &) {};
    // The reason goes out bare, without the legacy heading "Importação não realizada!".
    p.mensagemFalha = [](const QString &, const QString &motivo) { return motivo; };
    p.paradaSilenciosa = true;
    p.geraTributacaoItens = true;
    p.atualizaCaixasTransferencia = false;
    p.dataDoServidor = true;
    p.mensagemSucesso = [](const QString &) { return QStringLiteral("Dados Importados com sucesso."); };
    return p;
}

QString mensagemAplicacaoDireta()
{
    return QStringLiteral("No documento importado existem itens de aplicação direta.\r"
                          "Antes de fechar esta nota de entrada deverá ser informado a distribuição de custos do item.");
}

} // namespace korva::xml_import
