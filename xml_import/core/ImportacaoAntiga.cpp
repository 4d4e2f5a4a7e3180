#include "xml_import/core/ImportacaoAntiga.h"

#include "globals/U_KORVA.h"
#include "platform/core/Messages.h"
#include "platform/dataset/Field.h"
#include "platform/db/Connection.h"
#include "platform/xml/XmlCollection.h"
#include "platform/xml/XmlErrors.h"
#include "xml_import/core/DecimaisLeiaute.h"
#include "xml_import/core/ImportacaoInterno.h"

namespace korva::xml_import {

using namespace korva;
using internal::conexao;
using internal::numero;

ImportacaoAntiga::ImportacaoAntiga()
{
    pisCofinsDoDocumento = true;
}

void ImportacaoAntiga::ExecutaWS(const QString &sEspecie)
{
    const bool nfe = sEspecie == QLatin1String("NFE");
    xml::Document doc;
    try {
        doc = xml::Document::parse(XML());
    } catch (const xml::EXMLParseError &e) {
        throw ErroDocumentoXml(QStringLiteral("O arquivo XML do documento não pode ser lido: %1").arg(QString::fromUtf8(e.what())));
    }
    const xml::Node raiz = doc.documentElement();
    try {
        // No document type, entity or XInclude, and amounts written as amounts, before anything is read.
        if (nfe) {
            const procNFe_v200::IXMLTNfeProc proc = procNFe_v200::BindNfeProc(doc);
            const xml::Node documento = proc.Get_NFe();
            verificaDocumentoRecebido(documento.exists() ? documento : raiz);
            CNPJEmitente = proc.Get_NFe().Get_infNFe().Get_emit().Get_CNPJ();
        } else {
            const procCTe_v104::IXMLCteProc proc = procCTe_v104::BindCteProc(doc);
            const xml::Node documento = proc.Get_CTe();
            verificaDocumentoRecebido(documento.exists() ? documento : raiz);
            CNPJEmitente = proc.Get_CTe().Get_infCte().Get_emit().Get_CNPJ();
        }
    } catch (const xml::EIntfCastError &) {
        throw ErroDocumentoXml(QStringLiteral("O XML não é um documento %1: o elemento raiz é \"%2\" no espaço de nomes \"%3\".")
                                   .arg(nfe ? QStringLiteral("nfeProc (NF-e)") : QStringLiteral("cteProc (CT-e)"),
                                        raiz.isNull() ? QString() : raiz.localName(), raiz.isNull() ? QString() : raiz.namespaceURI()));
    }
    vincula(doc);
}

procNFe_v200::IXMLTNfeProc ImportacaoAntiga::DocXML200() const
{
    return procNFe_v200::BindNfeProc(documento());
}

procCTe_v104::IXMLCteProc ImportacaoAntiga::DocXMLCTe104() const
{
    return procCTe_v104::BindCteProc(documento());
}

void ImportacaoAntiga::carregaDocumentoXML()
{
    vTipoDocumentoXML = nEspecie == QLatin1String("NFE") ? QStringLiteral("NFe") : QStringLiteral("CTe");
    Confere = false;
    m_contadorTitulo = 1;
    for (dataset::MemoryDataSet *t : {&RxMemoryData, &RxMDistribuicaoCusto, &RxMemoryOrdemCompra, &RxMTitulos, &RxMemoryDocRelacionados})
        t->EmptyTable();
    Memo_OrdemCompra.clear();
    if (ehNFe()) {
        leCabecalhoNFe(DocXML200().Get_NFe().Get_infNFe());
        ValorIPI.clear();
    } else {
        // The elements the header reads are named alike in layouts 1.04 and 2.00 (the key loses its "CTe").
        carregaCabecalhoCTe();
        ValorIPI = QStringLiteral("0");
    }
    if (!carregaParceiro())
        recusaImportacao(QStringLiteral("Entidade não cadastrada"), QStringLiteral("Importação XML"), core::MB_ICONINFORMATION);
    const db::ResultSet empresa = conexao().query(QStringLiteral("SELECT UF FROM KORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"),
                                                  db::Params{{QStringLiteral("CODIGO_EMPRESA"), CodigoEmpresa}});
    UfDestinatario = empresa.isEmpty() ? UfEmpresa : empresa.scalar().toString();
    nValotTotalNF = numeroXml(ValorTotal).value_or(0);
    if (ehNFe()) {
        carregaTitulosNFe200();
    } else {
        // The carrier's rule, the `dup`s or the `fat`, as the older window reads them; numbered from 1 here.
        ImportacaoLegada::geraTitulosAutomaticos();
        dataset::Field &sequencial = RxMTitulos.FieldByName(QStringLiteral("Sequencial"));
        for (RxMTitulos.First(); !RxMTitulos.Eof(); RxMTitulos.Next()) {
            RxMTitulos.Edit();
            sequencial.SetValue(RxMTitulos.RecNo());
            RxMTitulos.Post();
        }
        m_contadorTitulo = RxMTitulos.RecordCount() + 1;
        carregaDocumentosRelacionados104();
    }
    Confere = true;
}

void ImportacaoAntiga::carregaTitulosNFe200()
{
    for (const auto &dup : DocXML200().Get_NFe().Get_infNFe().Get_cobr().Get_dupList())
        novoTitulo(numeroXml(dup.Get_vDup()), dup.Get_nDup(), dataXml(dup.Get_dVenc()), false);
}

void ImportacaoAntiga::carregaDocumentosRelacionados104()
{
    auto &t = RxMemoryDocRelacionados;
    auto set = [&](const char *campo, const QVariant &v) { t.FieldByName(QString::fromLatin1(campo)).SetValue(v); };
    const auto inf = DocXMLCTe104().Get_CTe().Get_infCte();
    const xml::Node rem = inf.Get_rem();
    // Layout 1.04 lists the sender's notes under rem; a document without them may carry them in infCTeNorm.
    const xml::Node origem = rem.hasChild("infNF") ? rem : xml::Node(inf.Get_infCTeNorm());
    for (const xml::Node &nf : xml::NodeCollection(origem, "infNF")) {
        const QString mod = nf.childText("mod");
        const QString nDoc = nf.childText("nDoc");
        t.Append();
        set("chaveacesso", QString());
        set("DataEmissao", textoDataXml(nf.childText("dEmi")));
        set("serie", nf.childText("serie"));
        set("Nota", nDoc.isEmpty() ? QVariant() : QVariant(numeroXml(nDoc).value_or(0)));
        set("Mod", mod);
        set("Valor", nf.childText("vNF"));
        set("especie", mod == QLatin1String("01") || mod == QLatin1String("1")   ? QStringLiteral("NF")
                       : mod == QLatin1String("04") || mod == QLatin1String("4") ? QStringLiteral("NFP")
                                                                                 : QString());
        t.Post();
    }
    for (const xml::Node &nfe : xml::NodeCollection(rem, "infNFe")) {
        const QString chave = nfe.childText("chave");
        const db::ResultSet q = conexao().query(QStringLiteral("SELECT DATA_EMISSAO, SERIE, NUMERO_DOCUMENTO FROM KORVA_NFE.NOTA_FISCAL "
                                                               " WHERE CHAVE_ACESSO = :CHAVE AND CODIGO_EMPRESA = :CODIGO_EMPRESA"),
                                                db::Params{{QStringLiteral("CHAVE"), chave}, {QStringLiteral("CODIGO_EMPRESA"), CodigoEmpresa}});
        t.Append();
        set("chaveacesso", chave);
        if (!q.isEmpty()) {
            const QDate emissao = q.value(0, QStringLiteral("DATA_EMISSAO")).toDate();
            set("DataEmissao", emissao.isValid() ? emissao.toString(QStringLiteral("dd/MM/yyyy")) : QString());
            set("serie", q.value(0, QStringLiteral("SERIE")));
            set("Nota", q.value(0, QStringLiteral("NUMERO_DOCUMENTO")));
        }
        set("especie", QStringLiteral("NFe"));
        set("Mod", QStringLiteral("NFe"));
        t.Post();
    }
}

std::vector<ImportacaoAntiga::ItemCompra> ImportacaoAntiga::itensCompra() const
{
    // The memo's references reach the statement as values of the scratch list (key 0), never as its text.
    globals::LimpaClausulaIn(0);
    for (const QString &linha : Memo_OrdemCompra)
        if (!linha.trimmed().isEmpty())
            globals::InsereClausulaIn(0, linha.trimmed());
    const db::ResultSet r = conexao().query(
        QStringLiteral("SELECT CAST(I.ANO_ORDEM_COMPRA AS VARCHAR(4)) || '/' || CAST(I.NUMERO_ORDEM_COMPRA AS VARCHAR(10)) ORDEM, I.CODIGO_MATERIAL, "
                       "       M.NOME, I.QUANTIDADE, I.CODIGO_UNIDADE_MEDIDA, I.VALOR_UNITARIO, I.VALOR_TOTAL "
                       "  FROM KORVA_MAT.ITEM_COMPRA I LEFT JOIN KORVA_MAT.V_MATERIAL M ON M.CODIGO_MATERIAL = I.CODIGO_MATERIAL "
                       " WHERE CAST(I.ANO_ORDEM_COMPRA AS VARCHAR(4)) || '/' || CAST(I.NUMERO_ORDEM_COMPRA AS VARCHAR(10)) IN "
                       "       (SELECT CARACTER FROM KORVA.CLAUSULA_IN WHERE CHAVE = 0) "
                       " ORDER BY I.ANO_ORDEM_COMPRA, I.NUMERO_ORDEM_COMPRA, I.CODIGO_MATERIAL"));
    std::vector<ItemCompra> itens;
    for (int i = 0; i < r.rowCount(); ++i)
        itens.push_back({r.value(i, 0).toString(), r.value(i, 1).toString(), r.value(i, 2).toString(), r.value(i, 4).toString(),
                         numero(r.value(i, 3)), numero(r.value(i, 5)), numero(r.value(i, 6))});
    return itens;
}

PoliticaGravacao politicaGravacaoAntiga()
{
    PoliticaGravacao p = politicaGravacaoLegada();
    p.prefixoMensagem.clear();
    // The oldest save checks that the PARA codes are there; the CFOP's direction is the grid's check.
    p.verificaCfop = [](ImportacaoXml &, const QString &, const QString &, const QString &) {};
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
