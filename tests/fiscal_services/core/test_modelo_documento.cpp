// Document models: who sees a model, the panel's controls and the SQL typing of the parameters, the run-time
// data sources with the panel's values, and the word-processor files filled from a seeded invoice.

#include "fiscal_services/core/DocumentoOffice.h"
#include "fiscal_services/core/ModeloDocumento.h"
#include "platform/dataset/Query.h"
#include "tests/fiscal_services/ServicosFixture.h"

#include <QFileInfo>
#include <QTemporaryDir>

using namespace korva;
using namespace korva::fiscal_services;
using korva::test::ServicosFixture;

namespace {

// Reads one entry of the zip package through unzip, which writes it to standard output. A failure
// is recorded with EXPECT because ASSERT cannot be used in a function that returns a value; the
// caller then gets whatever was read.
QByteArray parteDoPacote(const QString &arquivo, const QString &parte)
{
    QByteArray saida;
    EXPECT_EQ(test::roda(QStringLiteral("unzip"), {QStringLiteral("-p"), arquivo, parte}, &saida), 0) << parte.toStdString();
    return saida;
}

// The package opens (every entry's check sum) and each part parses as XML, with no schema.
void documentoValido(const QString &arquivo, const QStringList &partes)
{
    EXPECT_EQ(test::roda(QStringLiteral("unzip"), {QStringLiteral("-tq"), arquivo}), 0) << arquivo.toStdString();
    QTemporaryDir pasta;
    for (const QString &parte : partes) {
        // Keeps just the file name, because the folders inside the package do not exist in pasta:
        // "word/document.xml" is written as "document.xml".
        const QString extraida = pasta.filePath(QFileInfo(parte).fileName());
        QFile f(extraida);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(parteDoPacote(arquivo, parte));
        // Closing flushes the data, so that xmllint, a separate process, reads the complete part.
        f.close();
        EXPECT_EQ(test::roda(QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral("--nonet"), extraida}), 0) << parte.toStdString();
    }
}

// Holds the steps the merge tests share: seed model 5, create its data sources, give them the
// panel's values, then merge the stored file into a folder. The tests that need other queries call
// modeloDaNota and then replace what it seeded.
class ModeloDocumentoTeste : public ServicosFixture
{
protected:
    // Model 5: the invoice's word-processor template, its header query and the parameter NOTA.
    void modeloDaNota(const QString &arquivoModelo, const QString &nomeArquivo)
    {
        insereModelo(5, QStringLiteral("CARTA DA NOTA"), QStringLiteral("D"), nomeArquivo, test::readFile(test::dadosServicos(arquivoModelo)));
        insereConsulta(51, 5, QStringLiteral("NOTA"), sqlCabecalhoNota());
        // The default is 0, so the seeded invoice is found only after a test assigns its number to
        // NOTA.
        insereParametro(5, QStringLiteral("NOTA"), QStringLiteral("Numérico"), QStringLiteral("0"), 1);
    }
    QStringList mescla(FontesDados &fontes, const QString &pasta, bool semConsultas = true)
    {
        // Reads the model back from the database, so the file has made the round trip through its
        // column before it is filled.
        const ModeloDocumento m = leModelo(conn(), 5);
        return MesclaDocumento(m.modelo, pasta, m.nomeArquivo, fontes, semConsultas);
    }
    // Model 5 merged for the seeded invoice (NOTA 4471).
    QStringList mesclaNota(const QString &pasta)
    {
        // The queries are created as children of this object. It is declared before fontes, so it
        // is destroyed after it.
        QObject dono;
        FontesDados fontes(&dono, PrefixoConsulta);
        // The queries and their parameters must exist before atribui can give them values.
        fontes.cria(conn(), 5, true);
        ValoresParametros valores;
        // The fields are positional: the control, its text, its date and its list. Only the one
        // belonging to the control is filled.
        valores.insert(QStringLiteral("NOTA"), {ControleParametro::Texto, QStringLiteral("4471"), {}, {}});
        fontes.atribui(parametrosModelo(conn(), 5), valores);
        return mescla(fontes, pasta);
    }
};

} // namespace

TEST_F(ModeloDocumentoTeste, ModeloVistoSoPelosGruposDoUsuario)
{
    // The last argument is the folder: the connection's user belongs to a group of folder 10 but
    // not of folder 20, which DIRETOR can see.
    insereModelo(1, QStringLiteral("CONTRATO"), QStringLiteral("D"), QStringLiteral("c.odt"), "x", 10);
    insereModelo(2, QStringLiteral("RESERVADO"), QStringLiteral("D"), QStringLiteral("r.odt"), "x", 20);
    // An empty descricao means the model is not shown. A forbidden model and one that does not
    // exist give the same answer.
    struct Caso
    {
        const char *nome;
        QString codigo;
        QString usuario;
        std::optional<QString> descricao;
    };
    // Blanks around the code are ignored, so " 1 " finds model 1. "1 OR 1=1" finds nothing,
    // because the whole text has to be a number. With a LIKE comparison, the user "DIRETO_" would
    // match DIRETOR and see model 2.
    const Caso casos[] = {
        {"membro do grupo da pasta", QStringLiteral(" 1 "), conn().user(), QStringLiteral("CONTRATO")},
        {"pasta de outro grupo", QStringLiteral("2"), conn().user(), std::nullopt},
        {"o diretor vê a sua", QStringLiteral("2"), QStringLiteral("DIRETOR"), QStringLiteral("RESERVADO")},
        // A wildcard in a user's name matches only itself.
        {"curinga no nome", QStringLiteral("2"), QStringLiteral("DIRETO_"), std::nullopt},
        {"curinga por cento", QStringLiteral("2"), QStringLiteral("%"), std::nullopt},
        {"código que não existe", QStringLiteral("9"), conn().user(), std::nullopt},
        {"código que não é número", QStringLiteral("1 OR 1=1"), conn().user(), std::nullopt},
        {"vazio", QString(), conn().user(), std::nullopt},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(descricaoModeloVisivel(conn(), c.codigo, c.usuario), c.descricao) << c.nome;
}

TEST(ModeloDocumentoRegras, ControleDoPainelPeloTipoEmMaiusculas)
{
    struct Caso
    {
        QString tipo;
        ControleParametro controle;
    };
    // Case does not matter for the control, and "numérico" shows that this includes the accented
    // letter. A type outside the known ones, or an empty one, gets no control. The typing of the
    // SQL parameters, tested next, is stricter.
    const Caso casos[] = {
        {QStringLiteral("Caracter"), ControleParametro::Texto}, {QStringLiteral("CARACTER"), ControleParametro::Texto},
        {QStringLiteral("Numérico"), ControleParametro::Texto}, {QStringLiteral("numérico"), ControleParametro::Texto},
        {QStringLiteral("Data"), ControleParametro::Data},      {QStringLiteral("Lista de Valores"), ControleParametro::Lista},
        {QStringLiteral("Memo"), ControleParametro::Nenhum},     {QString(), ControleParametro::Nenhum},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(controleDoParametro(c.tipo), c.controle) << c.tipo.toStdString();
}

TEST_F(ModeloDocumentoTeste, ParametrosTipadosPelaGrafiaExataComSeusPadroes)
{
    insereModelo(3, QStringLiteral("ROMANEIO"), QStringLiteral("R"), QString(), "{}");
    // One query with four parameters, each reaching a different rule: an exact type name, a type
    // name in another spelling, a date and an internal parameter.
    insereConsulta(31, 3, QStringLiteral("CAB"),
                   QStringLiteral("SELECT NOTA_ENTRADA FROM KORVA_MAT.NOTA_ENTRADA WHERE NOTA_ENTRADA = :NOTA AND OBSERVACOES <> :TEXTO "
                                  "AND DATA_EMISSAO >= :INICIO AND CODIGO_EMPRESA = :EMPRESA"));
    // The last argument names query 31 as the master of this one. In the next query, the 1 marks
    // it as a search query.
    insereConsulta(32, 3, QStringLiteral("ITENS"), QStringLiteral("SELECT * FROM KORVA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :NOTA"), 0, 31);
    insereConsulta(33, 3, QStringLiteral("PESQ"), QStringLiteral("SELECT CODIGO_FORNECEDOR, RAZAO_SOCIAL FROM KORVA_MAT.FORNECEDOR"), 1);
    // Registered in lower case while the queries write :NOTA, so the match between the two must
    // ignore case.
    insereParametro(3, QStringLiteral("nota"), QStringLiteral("Numérico"), QStringLiteral("4471"), 1);
    insereParametro(3, QStringLiteral("TEXTO"), QStringLiteral("CARACTER"), QString(), 2);
    insereParametro(3, QStringLiteral("INICIO"), QStringLiteral("Data"), QStringLiteral("01/01/2020"), 3);
    // The final 1 makes the parameter internal: its default of 1 is not applied and the panel
    // leaves it out.
    insereParametro(3, QStringLiteral("EMPRESA"), QStringLiteral("Numérico"), QStringLiteral("1"), 4, 1);

    QObject dono;
    FontesDados fontes(&dono, PrefixoConsulta);
    fontes.cria(conn(), 3, true);
    // The search query is no data source; the master comes first.
    ASSERT_EQ(fontes.consultas().size(), 2u);
    EXPECT_EQ(fontes.consultas()[0].nome, QStringLiteral("CAB"));
    EXPECT_EQ(fontes.consultas()[1].nomeMaster, QStringLiteral("CAB"));
    // The object name is the prefix followed by the query's name, which is how a query can be
    // found among the owner's children.
    dataset::Query *cab = dono.findChild<dataset::Query *>(QStringLiteral("RBqry_CAB"));
    ASSERT_NE(cab, nullptr);
    // The spelling "Numérico" gives a floating-point type, and the default 4471 is set along with
    // it.
    EXPECT_EQ(cab->ParamByName(QStringLiteral("NOTA")).DataType(), dataset::ftFloat);
    EXPECT_EQ(cab->ParamByName(QStringLiteral("NOTA")).AsString(), QStringLiteral("4471"));
    // "CARACTER" is not the typing's spelling: the type is left as read.
    EXPECT_EQ(cab->ParamByName(QStringLiteral("TEXTO")).DataType(), dataset::ftUnknown);
    EXPECT_EQ(cab->ParamByName(QStringLiteral("INICIO")).DataType(), dataset::ftDateTime);
    // An internal parameter gets no default.
    EXPECT_TRUE(cab->ParamByName(QStringLiteral("EMPRESA")).IsNull());
    // The same name in two queries takes the same value.
    dataset::Query *itens = dono.findChild<dataset::Query *>(QStringLiteral("RBqry_ITENS"));
    ASSERT_NE(itens, nullptr);
    EXPECT_EQ(itens->ParamByName(QStringLiteral("NOTA")).AsString(), QStringLiteral("4471"));
    // The panel: internal parameters are left out.
    const auto painel = parametrosPainel(conn(), 3);
    // Of the four parameters, three are left. They come in their registered order, so INICIO, the
    // third, is at index 2.
    ASSERT_EQ(painel.size(), 3u);
    EXPECT_EQ(painel[2].nome, QStringLiteral("INICIO"));

    // Removes the queries at once, not when the owner dies, so cab and itens must not be used from
    // here on.
    fontes.destroi();
    EXPECT_EQ(dono.findChild<dataset::Query *>(QStringLiteral("RBqry_CAB")), nullptr);
}

TEST_F(ModeloDocumentoTeste, PainelChegaAsConsultasEListasAClausulaIn)
{
    insereModelo(4, QStringLiteral("ITENS"), QStringLiteral("R"), QString(), "{}");
    // The list of materials is not a parameter of the SQL. The query reads it from the table
    // CLAUSULA_IN under key 7.
    insereConsulta(41, 4, QStringLiteral("ITENS"),
                   QStringLiteral("SELECT I.CODIGO_MATERIAL FROM KORVA_MAT.ITEM_ENTRADA I JOIN KORVA_MAT.NOTA_ENTRADA N "
                                  "ON N.SEQUENCIAL_NOTA_ENTRADA = I.SEQUENCIAL_NOTA_ENTRADA WHERE N.DATA_EMISSAO >= :INICIO "
                                  "AND I.CODIGO_MATERIAL IN (SELECT CARACTER FROM KORVA.CLAUSULA_IN WHERE CHAVE = 7"
                                  ") ORDER BY I.CODIGO_MATERIAL"));
    insereParametro(4, QStringLiteral("INICIO"), QStringLiteral("Data"), QString(), 1);
    // The 7 here must equal the CHAVE in the query above: the chosen values are stored under that
    // number.
    insereParametro(4, QStringLiteral("MATERIAIS"), QStringLiteral("Lista de Valores"), QString(), 7);

    QObject dono;
    FontesDados fontes(&dono, PrefixoConsulta);
    fontes.cria(conn(), 4, true);
    ValoresParametros valores;
    valores.insert(QStringLiteral("INICIO"), {ControleParametro::Data, {}, QDate(2026, 3, 1), {}});
    valores.insert(QStringLiteral("MATERIAIS"), {ControleParametro::Lista, {}, {}, {QStringLiteral("CX-COSTELA"), QStringLiteral("CX-PICANHA")}});
    // Must come before abreTodas: it sets the date and stores the list that the query reads when
    // it opens.
    fontes.atribui(parametrosModelo(conn(), 4), valores);
    fontes.abreTodas();
    // Found by "itens" although it was registered as "ITENS".
    dataset::Query *q = fontes.consulta(QStringLiteral("itens"));
    ASSERT_NE(q, nullptr);
    QStringList lidos;
    for (q->First(); !q->Eof(); q->Next())
        lidos << q->FieldByName(QStringLiteral("CODIGO_MATERIAL")).AsString();
    EXPECT_EQ(lidos, (QStringList{QStringLiteral("CX-COSTELA"), QStringLiteral("CX-PICANHA")}));

    // A later start date leaves nothing: the panel's date reached the query.
    valores[QStringLiteral("INICIO")].data = QDate(2026, 3, 6);
    fontes.atribui(parametrosModelo(conn(), 4), valores);
    // Opens the same query objects again with the new values, so q stays valid and shows the new
    // result.
    fontes.abreTodas();
    EXPECT_TRUE(q->IsEmpty());
}

TEST_F(ModeloDocumentoTeste, OdfPreenchidoDaNotaComoODocumentoEsperado)
{
    modeloDaNota(QStringLiteral("modelo_nota.odt"), QStringLiteral("carta_nota.odt"));
    QTemporaryDir pasta;
    const QStringList arquivos = mesclaNota(pasta.path());
    // The first document keeps the model's file name with no number added.
    ASSERT_EQ(arquivos, QStringList{pasta.filePath(QStringLiteral("carta_nota.odt"))});
    EXPECT_EQ(formatoDocumento(test::readFile(arquivos[0])), FormatoOffice::Odf);
    // Compares the whole part as text, so an unwanted change anywhere in the XML fails, not just a
    // wrong field value.
    EXPECT_EQ(QString::fromUtf8(parteDoPacote(arquivos[0], QStringLiteral("content.xml"))),
              QString::fromUtf8(test::readFile(test::dadosServicos(QStringLiteral("nota_content.xml")))));
    EXPECT_EQ(QString::fromUtf8(parteDoPacote(arquivos[0], QStringLiteral("styles.xml"))),
              QString::fromUtf8(test::readFile(test::dadosServicos(QStringLiteral("nota_styles.xml")))));
    // The package's kind stays its first entry, stored, as ODF requires.
    QByteArray lista;
    // The option -Z1 lists the entry names one per line in the order of the archive, so the start
    // of the output is the first entry.
    ASSERT_EQ(test::roda(QStringLiteral("unzip"), {QStringLiteral("-Z1"), arquivos[0]}, &lista), 0);
    EXPECT_TRUE(lista.startsWith("mimetype\n")) << lista.constData();
    EXPECT_EQ(parteDoPacote(arquivos[0], QStringLiteral("mimetype")), QByteArray("application/vnd.oasis.opendocument.text"));
    documentoValido(arquivos[0], {QStringLiteral("content.xml"), QStringLiteral("styles.xml"), QStringLiteral("META-INF/manifest.xml")});
}

TEST_F(ModeloDocumentoTeste, OoxmlPreenchidoDaNotaComOsPedacosDeTextoJuntos)
{
    modeloDaNota(QStringLiteral("modelo_nota.docx"), QStringLiteral("carta_nota.docx"));
    QTemporaryDir pasta;
    const QStringList arquivos = mesclaNota(pasta.path());
    ASSERT_EQ(arquivos.size(), 1);
    // The format is judged from the file's bytes alone; the function receives no name or
    // extension.
    EXPECT_EQ(formatoDocumento(test::readFile(arquivos[0])), FormatoOffice::Ooxml);
    // A word processor may split one placeholder over several text runs. The expected file has
    // those pieces joined and the value in their place.
    EXPECT_EQ(QString::fromUtf8(parteDoPacote(arquivos[0], QStringLiteral("word/document.xml"))),
              QString::fromUtf8(test::readFile(test::dadosServicos(QStringLiteral("nota_document.xml")))));
    // Entries the fill does not touch are copied as they were.
    EXPECT_EQ(parteDoPacote(arquivos[0], QStringLiteral("_rels/.rels")),
              parteDoPacote(test::dadosServicos(QStringLiteral("modelo_nota.docx")), QStringLiteral("_rels/.rels")));
    documentoValido(arquivos[0], {QStringLiteral("_rels/.rels"), QStringLiteral("word/document.xml")});
}

TEST_F(ModeloDocumentoTeste, UmDocumentoPorRegistroDasConsultasDeTopo)
{
    // The name mixes both kinds of separator and points to a parent folder. The files must still
    // land in pasta under the plain name item.odt.
    modeloDaNota(QStringLiteral("modelo_nota.odt"), QStringLiteral("..\\modelos/item.odt"));
    // Removes the query that modeloDaNota inserted, so the two below are the model's only
    // top-level queries.
    conn().execute(QStringLiteral("DELETE FROM KORVA.MODELO_DOCUMENTO_QUERY"));
    // Two top-level queries of 2 and 3 records: documents 0 to 4.
    insereConsulta(52, 5, QStringLiteral("DOIS"),
                   QStringLiteral("SELECT CODIGO_MATERIAL AS NOTA_ENTRADA FROM KORVA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_ITEM_ENTRADA <= 2 "
                                  "ORDER BY SEQUENCIAL_ITEM_ENTRADA"));
    insereConsulta(53, 5, QStringLiteral("TRES"),
                   QStringLiteral("SELECT CODIGO_MATERIAL AS NOTA_ENTRADA FROM KORVA_MAT.ITEM_ENTRADA ORDER BY SEQUENCIAL_ITEM_ENTRADA DESC"));
    QObject dono;
    FontesDados fontes(&dono, PrefixoConsulta);
    // No values are assigned afterwards, because neither query has a parameter.
    fontes.cria(conn(), 5, true);
    QTemporaryDir pasta;
    const QStringList arquivos = mescla(fontes, pasta.path());
    QStringList nomes;
    QStringList cabecalhos;
    for (const QString &a : arquivos) {
        nomes << QFileInfo(a).fileName();
        EXPECT_EQ(QFileInfo(a).path(), pasta.path());
        const QString conteudo = QString::fromUtf8(parteDoPacote(a, QStringLiteral("content.xml")));
        const qsizetype i = conteudo.indexOf(QStringLiteral("<text:h>Nota "));
        // Skips the 13 characters of the searched text, 8 of the tag and 5 of "Nota ". Each of the
        // material codes has 10 characters, so 10 are read.
        cabecalhos << conteudo.mid(i + 13, 10);
    }
    EXPECT_EQ(nomes, (QStringList{QStringLiteral("item.odt"), QStringLiteral("item1.odt"), QStringLiteral("item2.odt"),
                                  QStringLiteral("item3.odt"), QStringLiteral("item4.odt")}));
    // The first query gives its two records in ascending order, then the second gives its three in
    // descending order. The numbering of the files runs on from one query to the next: item2 is
    // the first record of the second query.
    EXPECT_EQ(cabecalhos, (QStringList{QStringLiteral("CX-PICANHA"), QStringLiteral("CX-ALCATRA"), QStringLiteral("CX-COSTELA"),
                                       QStringLiteral("CX-ALCATRA"), QStringLiteral("CX-PICANHA")}));
}

TEST_F(ModeloDocumentoTeste, ModeloSemConsultasDeTopoSaiUmaVezSemMudanca)
{
    modeloDaNota(QStringLiteral("modelo_nota.docx"), QStringLiteral("carta.docx"));
    // Leaves the model without queries, so there is no record to walk through.
    conn().execute(QStringLiteral("DELETE FROM KORVA.MODELO_DOCUMENTO_QUERY"));
    QObject dono;
    FontesDados fontes(&dono, PrefixoConsulta);
    fontes.cria(conn(), 5, true);
    QTemporaryDir pasta;
    const QStringList arquivos = mescla(fontes, pasta.path());
    ASSERT_EQ(arquivos.size(), 1);
    // The bytes are equal to the template's, so the file is written as stored, not unpacked and
    // packed again.
    EXPECT_EQ(test::readFile(arquivos[0]), test::readFile(test::dadosServicos(QStringLiteral("modelo_nota.docx"))));
    // The transport documents open nothing for such a model.
    EXPECT_TRUE(mescla(fontes, pasta.path(), false).isEmpty());
}

TEST(DocumentoOfficeRegras, ArquivoQueNaoEDocumentoERecusado)
{
    // Plain text, a file with the zip signature but nothing valid after it, and an empty file. The
    // signature alone is not enough to be taken for a document. The blank after \x04 also ends the
    // escape: a "c" directly after it would be read as one more hexadecimal digit.
    for (const QByteArray &arquivo : {QByteArray("texto simples"), QByteArray("PK\x03\x04 cortado"), QByteArray()}) {
        EXPECT_EQ(formatoDocumento(arquivo), FormatoOffice::Desconhecido);
        try {
            preencheDocumento(arquivo, {});
            // Records the failure without leaving the test, so the remaining inputs are still
            // tried.
            ADD_FAILURE() << "preencheu " << arquivo.constData();
        } catch (const core::Exception &e) {
            EXPECT_STREQ(e.what(), "O arquivo do modelo não é um documento ODF (.odt) ou OOXML (.docx) válido.");
        }
    }
}

TEST(DocumentoOfficeRegras, MarcadorSemCampoOuSemParagrafoFicaComoEsta)
{
    // Two cases in one part: OUTRO is complete but has no value in the map, and AB has a value but
    // is split as "<<A" and "B>>" over two paragraphs. Both must stay as written.
    const QByteArray xml = "<?xml version=\"1.0\"?>\n<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
                           "<w:body><w:p><w:r><w:t>&lt;&lt;OUTRO&gt;&gt; &lt;&lt;A</w:t></w:r></w:p><w:p><w:r><w:t>B&gt;&gt;</w:t></w:r></w:p>"
                           "</w:body></w:document>\n";
    // Starts at -1 so that the 0 checked below proves the function set the count itself.
    int trocas = -1;
    // A placeholder cut by a paragraph's end is two texts, not one field.
    EXPECT_EQ(preencheParteXml(xml, FormatoOffice::Ooxml, {{QStringLiteral("AB"), QStringLiteral("x")}}, &trocas), xml);
    EXPECT_EQ(trocas, 0);
}

TEST(ModeloDocumentoRegras, NomesDosArquivosNaPastaTemporaria)
{
    struct Caso
    {
        QString nome, seguro;
    };
    // The folders are dropped with either separator, leading dots go, and each of the characters :
    // * ? becomes a hyphen, so "a:b*c?.odt" gives "a-b-c-.odt". A blank name falls back to
    // "documento", so there is always a name to write to.
    const Caso casos[] = {
        {QStringLiteral("contrato.odt"), QStringLiteral("contrato.odt")},
        {QStringLiteral("C:\\Modelos\\contrato.docx"), QStringLiteral("contrato.docx")},
        {QStringLiteral("../../etc/passwd"), QStringLiteral("passwd")},
        {QStringLiteral("..odt"), QStringLiteral("odt")},
        {QStringLiteral("a:b*c?.odt"), QStringLiteral("a-b-c-.odt")},
        {QStringLiteral("  "), QStringLiteral("documento")},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(nomeArquivoSeguro(c.nome), c.seguro) << c.nome.toStdString();
    EXPECT_EQ(nomeDocumentoMesclado(QStringLiteral("/tmp/x/contrato-15.odt"), 0), QStringLiteral("/tmp/x/contrato-15.odt"));
    // The number goes straight before the extension with nothing between: contrato-15 as document
    // 3 becomes contrato-153. Document 0 keeps the name unchanged.
    EXPECT_EQ(nomeDocumentoMesclado(QStringLiteral("/tmp/x/contrato-15.odt"), 3), QStringLiteral("/tmp/x/contrato-153.odt"));
}
