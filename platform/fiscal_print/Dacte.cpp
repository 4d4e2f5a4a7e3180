/*
 * Turns the XML of a CT-e 4.00 into a printed DACTE in two stages. leDacte reads the XML once into
 * DadosDacte, whose fields are nearly all text already formatted for display. desenhaDacte then
 * places that text on A4 pages without going back to the XML, and geraDacte joins the two and
 * returns the PDF. Positions are absolute millimetres from the top left corner. The freight
 * components set the height of their box, which sets how many document rows fit on the first page
 * and so how many continuation pages follow.
 */
#include "platform/fiscal_print/Dacte.h"


#include <cmath>

namespace korva::fiscalprint {

namespace {

// An XML namespace name is an identifier compared character by character, so its spelling cannot
// be tidied or moved to another scheme.
constexpr const char *NsCte = "http://www.portalfiscal.inf.br/cte";
// With a width of 200 this puts the right edge at 205, leaving 5 mm on both sides of a 210 mm
// page. Many positions below (80, 105, 120, 155) are literals built on these two values, so
// changing a constant alone would shift only part of the form.
constexpr double Esquerda = 5;
constexpr double Largura = 200;
// Serves both as the drawing step and as the unit of page capacity, which keeps the rows counted
// for a page equal to the rows that fit in its box.
constexpr double Linha = 3.5; // a row of the documents carried

// Looks a code up in a small table, first match wins. A code that is not listed comes back
// unchanged, so the form shows the raw code rather than a blank; an empty code gives an empty
// text. The labels are decoded as UTF-8 because they hold accents, while the codes are plain
// ASCII.
QString daTabela(const QString &codigo, std::initializer_list<std::pair<const char *, const char *>> tabela)
{
    for (const auto &[c, texto] : tabela)
        if (codigo == QLatin1String(c))
            return QString::fromUtf8(texto);
    return codigo;
}

// For example "01" gives "KG", while an unlisted "99" is printed as "99".
QString unidade(const QString &cUnid)
{
    return daTabela(cUnid, {{"00", "M3"}, {"01", "KG"}, {"02", "TON"}, {"03", "UNIDADE"}, {"04", "LITROS"}, {"05", "MMBTU"}});
}

// "1/90215": the series and the number of an NF-e's key, without their leading zeros.
QString serieNumeroDaChave(const QString &chave)
{
    // The offsets below hold only for a full 44-digit key; with any other length the column stays
    // empty instead of showing digits cut from the wrong place.
    if (chave.size() != 44)
        return {};
    // Passing through a number drops the zeros on the left: "001" becomes "1" and "000090215"
    // becomes "90215".
    const auto semZeros = [](const QString &s) { return QString::number(s.toLongLong()); };
    // In the key, 22 digits (state, year and month, CNPJ, model) come before the three of the
    // series, and the nine of the number follow at 25.
    return semZeros(chave.mid(22, 3)) + QLatin1Char('/') + semZeros(chave.mid(25, 9));
}

// Fills the tax fields from the first element inside ICMS, whose name tells the tax regime. Both
// ways out of the loop body return, so later siblings are not read; when there is no element the
// fields keep their empty defaults.
void leIcms(const xml::Node &imp, DadosDacte &d)
{
    const xml::Node icms = imp.child("ICMS");
    for (const xml::Node &g : icms.childNodes()) {
        // Child nodes can include the white space between tags, which must not be taken for the
        // tax group.
        if (!g.isElement())
            continue;
        const QString grupo = g.localName();
        const QString cst = textoEm(g, "CST");
        // This branch sets only the description and then goes on to the common reads after the
        // chain, unlike the next one, which returns.
        if (grupo == QLatin1String("ICMSSN")) {
            d.situacaoTributaria = QStringLiteral("SIMPLES NACIONAL");
        } else if (grupo == QLatin1String("ICMSOutraUF")) {
            // This group has its own field names, each ending in OutraUF, so it reads its values
            // here and returns before the common names are tried.
            d.situacaoTributaria = QStringLiteral("90 - ICMS DEVIDO À UF DE ORIGEM DA PRESTAÇÃO");
            d.baseCalculo = numeroBr(textoEm(g, "vBCOutraUF"));
            d.aliquota = numeroBr(textoEm(g, "pICMSOutraUF"));
            d.valorIcms = numeroBr(textoEm(g, "vICMSOutraUF"));
            d.reducaoBase = numeroBr(textoEm(g, "pRedBCOutraUF"));
            return;
        } else {
            // The description follows the CST and not the group name, because one group can serve
            // several codes: ICMS45 carries 40, 41 and 51. CST "00" gives "00 - TRIBUTAÇÃO NORMAL
            // DO ICMS".
            d.situacaoTributaria = cst + QStringLiteral(" - ") +
                                   daTabela(cst, {{"00", "TRIBUTAÇÃO NORMAL DO ICMS"},
                                                  {"20", "TRIBUTAÇÃO COM BC REDUZIDA DO ICMS"},
                                                  {"40", "ICMS ISENÇÃO"},
                                                  {"41", "ICMS NÃO TRIBUTADA"},
                                                  {"51", "ICMS DIFERIDO"},
                                                  {"60", "ICMS COBRADO ANTERIORMENTE POR SUBSTITUIÇÃO TRIBUTÁRIA"},
                                                  {"90", "ICMS OUTROS"}});
        }
        // ICMS60 is tax already withheld by substitution, so its base and rate come from the STRet
        // fields; the withheld amount goes to icmsSt below, not to valorIcms.
        d.baseCalculo = numeroBr(textoEm(g, grupo == QLatin1String("ICMS60") ? "vBCSTRet" : "vBC"));
        d.aliquota = numeroBr(textoEm(g, grupo == QLatin1String("ICMS60") ? "pICMSSTRet" : "pICMS"));
        d.valorIcms = numeroBr(textoEm(g, "vICMS"));
        d.reducaoBase = numeroBr(textoEm(g, "pRedBC"));
        d.icmsSt = numeroBr(textoEm(g, "vICMSSTRet"));
        return;
    }
}

// Appends one entry for each document carried, in XML order, which is also the printing order.
// d.remetente must be filled before the call, since a paper invoice takes its issuer from there.
void leDocumentos(const xml::Node &infDoc, DadosDacte &d)
{
    for (const xml::Node &n : infDoc.childNodes()) {
        if (!n.isElement())
            continue;
        DocumentoOriginario doc;
        if (n.localName() == QLatin1String("infNFe")) {
            const QString chave = textoEm(n, "chave");
            doc = {QStringLiteral("NF-E"), chaveEmGrupos(chave), serieNumeroDaChave(chave)};
        } else if (n.localName() == QLatin1String("infNF")) {
            // infNF has no key to show, so the sender's document stands in its column. The series
            // loses its leading zeros through the number conversion, while nDoc is printed as it
            // came.
            doc = {QStringLiteral("NF"), d.remetente.documento, QString::number(textoEm(n, "serie").toLongLong()) + QLatin1Char('/') + textoEm(n, "nDoc")};
        } else if (n.localName() == QLatin1String("infOutros")) {
            // The free description is preferred; the type code is shown only when the description
            // is empty.
            doc = {QStringLiteral("OUTROS"), textoEm(n, "descOutros").isEmpty() ? textoEm(n, "tpDoc") : textoEm(n, "descOutros"), textoEm(n, "nDoc")};
        } else {
            // Skips other elements before the push, so they do not leave a blank cell in the
            // table.
            continue;
        }
        d.documentos.push_back(doc);
    }
}

} // namespace

// Reads parties before the steps that reuse them: the taker may be a copy of one of the four, and
// leDocumentos needs the sender. Keep that order when adding fields.
DadosDacte leDacte(const QByteArray &xml)
{
    const DocumentoLido lido = leDocumentoProcessado(xml, {"cteProc", "CTe", "infCte", "protCTe", "4.00", NsCte, "CT-e", "DACTE"});
    const xml::Node cte = lido.documento;
    const xml::Node inf = lido.informacoes;
    const xml::Node prot = lido.protocolo;

    DadosDacte d;
    const xml::Node ide = inf.child("ide");
    // The Id is the key with the three letters "CTe" in front, since an XML Id cannot start with a
    // digit; mid(3) leaves the 44 digits.
    d.chave = inf.attribute("Id").mid(3);
    d.serie = textoEm(ide, "serie");
    d.numero = textoEm(ide, "nCT");
    d.emissao = formataDataHora(textoEm(ide, "dhEmi"));
    // The number and the date are joined only when there is a protocol number, so a CT-e without
    // one leaves the field empty instead of showing a lone " - ".
    if (!textoEm(prot, "nProt").isEmpty())
        d.protocolo = textoEm(prot, "nProt") + QStringLiteral(" - ") + formataDataHora(textoEm(prot, "dhRecbto"));
    d.qrCode = textoEm(cte, "infCTeSupl/qrCodCTe");
    d.tipoCte = daTabela(textoEm(ide, "tpCTe"), {{"0", "NORMAL"}, {"1", "COMPLEMENTO DE VALORES"}, {"2", "ANULAÇÃO DE VALORES"}, {"3", "SUBSTITUTO"}});
    d.tipoServico = daTabela(textoEm(ide, "tpServ"), {{"0", "NORMAL"}, {"1", "SUBCONTRATAÇÃO"}, {"2", "REDESPACHO"}, {"3", "REDESPACHO INTERMEDIÁRIO"},
                                                       {"4", "SERVIÇO VINCULADO A MULTIMODAL"}});
    d.modal = daTabela(textoEm(ide, "modal"), {{"01", "RODOVIÁRIO"}, {"02", "AÉREO"}, {"03", "AQUAVIÁRIO"}, {"04", "FERROVIÁRIO"}, {"05", "DUTOVIÁRIO"},
                                                 {"06", "MULTIMODAL"}});
    d.cfopNatureza = textoEm(ide, "CFOP") + QStringLiteral(" - ") + textoEm(ide, "natOp");
    d.inicio = textoEm(ide, "xMunIni") + QStringLiteral(" - ") + textoEm(ide, "UFIni");
    d.termino = textoEm(ide, "xMunFim") + QStringLiteral(" - ") + textoEm(ide, "UFFim");

    d.emitente = leParticipante(inf.child("emit"), "enderEmit");
    d.remetente = leParticipante(inf.child("rem"), "enderReme");
    d.expedidor = leParticipante(inf.child("exped"), "enderExped");
    d.recebedor = leParticipante(inf.child("receb"), "enderReceb");
    d.destinatario = leParticipante(inf.child("dest"), "enderDest");
    // The taker: one of the four parties (toma3) or a party of its own (toma4).
    const QString toma = !textoEm(ide, "toma3/toma").isEmpty() ? textoEm(ide, "toma3/toma") : textoEm(ide, "toma4/toma");
    d.tomadorPapel = daTabela(toma, {{"0", "REMETENTE"}, {"1", "EXPEDIDOR"}, {"2", "RECEBEDOR"}, {"3", "DESTINATÁRIO"}, {"4", "OUTROS"}});
    // Codes 0 to 3 copy a party already read, so the taker's box repeats its data. Code 4 takes
    // the default branch, where the name and address are in toma4 itself.
    switch (toma.toInt()) {
    case 0: d.tomador = d.remetente; break;
    case 1: d.tomador = d.expedidor; break;
    case 2: d.tomador = d.recebedor; break;
    case 3: d.tomador = d.destinatario; break;
    default: d.tomador = leParticipante(ide.child("toma4"), "enderToma"); break;
    }

    const xml::Node norm = inf.child("infCTeNorm");
    const xml::Node carga = norm.child("infCarga");
    d.produtoPredominante = textoEm(carga, "proPred");
    d.outrasCaracteristicas = textoEm(carga, "xOutCat");
    d.valorCarga = numeroBr(textoEm(carga, "vCarga"));
    // The label joins the measure and its unit, as in "PESO BRUTO (KG)". Quantities are formatted
    // with four decimals, as in "24.500,0000".
    for (const xml::Node &q : filhos(carga, "infQ"))
        d.quantidades.push_back({textoEm(q, "tpMed") + QStringLiteral(" (") + unidade(textoEm(q, "cUnid")) + QLatin1Char(')'), numeroBr(textoEm(q, "qCarga"), 4)});

    const xml::Node prest = inf.child("vPrest");
    for (const xml::Node &c : filhos(prest, "Comp"))
        d.componentes.push_back({textoEm(c, "xNome"), numeroBr(textoEm(c, "vComp"))});
    d.valorTotal = numeroBr(textoEm(prest, "vTPrest"));
    d.valorReceber = numeroBr(textoEm(prest, "vRec"));
    leIcms(inf.child("imp"), d);
    leDocumentos(norm.child("infDoc"), d);

    // Observations are gathered in printing order: the general text, then each ObsCont as "field:
    // text", then the note for the tax authority. Empty general texts are left out so that they do
    // not take up a line.
    const xml::Node complemento = inf.child("compl");
    if (!textoEm(complemento, "xObs").isEmpty())
        d.observacoes << textoEm(complemento, "xObs");
    for (const xml::Node &o : filhos(complemento, "ObsCont"))
        d.observacoes << o.attribute("xCampo") + QStringLiteral(": ") + textoEm(o, "xTexto");
    if (!textoEm(inf, "imp/infAdFisco").isEmpty())
        d.observacoes << textoEm(inf, "imp/infAdFisco");
    d.rntrc = textoEm(norm, "infModal/rodo/RNTRC");

    // Only the homologation and contingency marks come from the XML here; geraDacte sets the
    // cancelled mark from its options.
    d.marcas.homologacao = textoEm(ide, "tpAmb") == QLatin1String("2");
    // Code 1 is normal issue and maps to an empty text, so it leaves no contingency mark, while 7
    // gives "SVC-RS".
    d.marcas.contingencia = daTabela(textoEm(ide, "tpEmis"), {{"1", ""}, {"3", "NFF"}, {"4", "EPEC"}, {"5", "FS-DA"}, {"7", "SVC-RS"}, {"8", "SVC-SP"}});
    if (d.marcas.contingencia.isEmpty() && textoEm(ide, "tpEmis") != QLatin1String("1"))
        d.marcas.contingencia = QStringLiteral("TIPO %1").arg(textoEm(ide, "tpEmis"));
    return d;
}

namespace {

// The issuer, the title, the numbers, the key's bar code and groups, the protocol: on every page, from `y`.
void cabecalho(FolhaDocumento &f, const DadosDacte &d, const QImage &logo, double y, int pagina, int paginas)
{
    // The block is 48 mm high in all three columns: 24 + 24 in the middle and 8 + 14 + 9 + 8 + 9
    // on the right. What follows relies on it, starting at 74 on the first page (26 + 48) and at
    // 53 on the others (5 + 48).
    desenhaEmitente(f, QRectF(Esquerda, y, 75, 48), d.emitente, logo);
    f.caixa(QRectF(80, y, 40, 24));
    f.texto(QRectF(80, y + 2, 40, 7), QStringLiteral("DACTE"), 13, true, Qt::AlignCenter);
    f.linhas(QRectF(81, y + 10, 38, 12), {QStringLiteral("Documento Auxiliar do"), QStringLiteral("Conhecimento de Transporte"), QStringLiteral("Eletrônico")}, 7,
             false, Qt::AlignHCenter);
    f.caixa(QRectF(80, y + 24, 40, 24));
    // The box is drawn even without a code; the 22 mm square is centred in it, with 9 mm on each
    // side and 1 mm above and below.
    if (!d.qrCode.isEmpty())
        f.qrCode(QRectF(89, y + 25, 22, 22), d.qrCode);
    f.campo(QRectF(120, y, 12, 8), QStringLiteral("MODELO"), QStringLiteral("57"), Qt::AlignCenter);
    f.campo(QRectF(132, y, 12, 8), QStringLiteral("SÉRIE"), d.serie, Qt::AlignCenter);
    f.campo(QRectF(144, y, 21, 8), QStringLiteral("NÚMERO"), d.numero, Qt::AlignCenter);
    f.campo(QRectF(165, y, 10, 8), QStringLiteral("FL"), QStringLiteral("%1/%2").arg(pagina).arg(paginas), Qt::AlignCenter);
    f.campo(QRectF(175, y, 30, 8), QStringLiteral("DATA E HORA DE EMISSÃO"), d.emissao, Qt::AlignCenter, 7);
    f.caixa(QRectF(120, y + 8, 85, 14));
    // A conference copy of a CT-e whose key is not made yet has no bar code.
    if (d.chave.size() == 44)
        f.codigoChave(QRectF(123, y + 9, 79, 12), d.chave);
    f.campo(QRectF(120, y + 22, 85, 9), QStringLiteral("CHAVE DE ACESSO"), chaveEmGrupos(d.chave), Qt::AlignCenter, 7, true);
    f.caixa(QRectF(120, y + 31, 85, 8));
    f.linhas(QRectF(121, y + 31.5, 83, 7),
             quebraTexto(QStringLiteral("Consulta de autenticidade no portal nacional do CT-e, no site da Sefaz Autorizadora, ou em "
                                        "http://www.cte.fazenda.gov.br/portal"),
                         83, 6),
             6, false, Qt::AlignHCenter);
    f.campo(QRectF(120, y + 39, 85, 9), QStringLiteral("PROTOCOLO DE AUTORIZAÇÃO DE USO"), d.protocolo, Qt::AlignCenter);
}

// Draws one party in a box that must be at least 19 mm high, because the last line ends 18.8 mm
// below the top.
void participante(FolhaDocumento &f, const QRectF &mm, const QString &papel, const Participante &p)
{
    f.caixa(mm);
    f.texto(QRectF(mm.left() + 1, mm.top() + 0.3, mm.width() - 2, 2.8), papel, 5.5);
    // The frame and caption are already drawn, so a missing party leaves an empty labelled box and
    // the grid keeps its shape.
    if (!p.existe())
        return;
    const double x = mm.left() + 1;
    const double w = mm.width() - 2;
    f.texto(QRectF(x, mm.top() + 3, w, 3.5), p.nome, 7.5, true);
    f.texto(QRectF(x, mm.top() + 6.8, w, 3), QStringLiteral("ENDEREÇO: ") + p.endereco, 6.5);
    // The arg call taking several texts replaces all the places in one pass, so a "%2" inside a
    // name is not taken for a place to fill.
    f.texto(QRectF(x, mm.top() + 9.8, w, 3), QStringLiteral("MUNICÍPIO: %1   UF: %2   CEP: %3").arg(p.municipio, p.uf, p.cep), 6.5);
    f.texto(QRectF(x, mm.top() + 12.8, w, 3), QStringLiteral("CNPJ/CPF: %1   INSCRIÇÃO ESTADUAL: %2").arg(p.documento, p.ie), 6.5);
    // An address without a country is printed as Brazilian.
    f.texto(QRectF(x, mm.top() + 15.8, w, 3),
            QStringLiteral("PAÍS: %1   FONE: %2").arg(p.pais.isEmpty() ? QStringLiteral("BRASIL") : p.pais, p.fone), 6.5);
}


// The column captions of the documents carried, and the rows [primeira, ultima) of documents two a row.
void documentos(FolhaDocumento &f, const DadosDacte &d, double y, int primeiraLinha, int ultimaLinha, double altura)
{
    for (int coluna = 0; coluna < 2; ++coluna) {
        const double x = Esquerda + coluna * 100;
        f.texto(QRectF(x + 1, y, 12, 4), QStringLiteral("TIPO DOC"), 5.5, true);
        f.texto(QRectF(x + 13, y, 62, 4), QStringLiteral("CNPJ/CPF EMITENTE / CHAVE DE ACESSO"), 5.5, true);
        f.texto(QRectF(x + 75, y, 24, 4), QStringLiteral("SÉRIE/NRO. DOCUMENTO"), 5.5, true, Qt::AlignRight | Qt::AlignVCenter);
    }
    // The 4 mm added hold the captions, so altura counts the rows alone. The frame has the full
    // height even when few or no rows are drawn.
    f.caixa(QRectF(Esquerda, y, Largura, altura + 4));
    f.linha(QPointF(105, y), QPointF(105, y + altura + 4));
    double linhaY = y + 4;
    for (int linha = primeiraLinha; linha < ultimaLinha; ++linha, linhaY += Linha) {
        for (int coluna = 0; coluna < 2; ++coluna) {
            // Documents run across and then down: row 3 holds indexes 6 and 7.
            const size_t i = size_t(linha) * 2 + size_t(coluna);
            // With an odd total the last row has only its left cell; for 21 documents row 10 draws
            // index 20 and stops at 21.
            if (i >= d.documentos.size())
                break;
            const DocumentoOriginario &doc = d.documentos[i];
            const double x = Esquerda + coluna * 100;
            f.texto(QRectF(x + 1, linhaY, 12, Linha), doc.tipo, 6.5);
            f.texto(QRectF(x + 13, linhaY, 66, Linha), doc.documento, 6);
            f.texto(QRectF(x + 80, linhaY, 19, Linha), doc.serieNumero, 6.5, false, Qt::AlignRight | Qt::AlignVCenter);
        }
    }
}

} // namespace

// Works out the whole pagination before drawing, because the header on the first page already
// prints the total number of pages.
FolhaDocumento desenhaDacte(const DadosDacte &d, const QImage &logo)
{
    // The freight components take three columns; more than twelve make their box, and the page, longer. The
    // documents' rows (two documents each) take what is left down to the foot's fixed blocks (248 mm) on the
    // first page, 64 rows on each continuation page.
    const int linhasComp = std::max(4, int((d.componentes.size() + 2) / 3));
    // Rows of 3.5 mm plus 2 mm of margin: up to 12 components give 4 rows and 16 mm, 13 give 5
    // rows and 19.5 mm.
    const double alturaComp = 2 + linhasComp * 3.5;
    // Adds up what lies above the rows: the components' box, the tax title (4) and fields (9), the
    // documents' title (4) and captions (4). It must match the steps of y further down. With 16 mm
    // of components the rows start at 213, leaving 35 mm.
    const double topoDocs = 176 + alturaComp + 4 + 9 + 4 + 4;
    const double alturaDocs = 248 - topoDocs;
    // Rounds up, so an odd last document still gets a row.
    const int linhas = int((d.documentos.size() + 1) / 2);
    const std::vector<double> alturas(size_t(linhas), Linha);
    // The first page's room is cut to whole rows: 35 / 3.5 gives 10 rows, or 20 documents. The
    // tiny addition keeps a quotient that floating point leaves just under a whole number from
    // losing a row. Continuation pages have 64 rows, 224 mm.
    const std::vector<int> inicio = distribuiLinhas(alturas, std::floor(alturaDocs / Linha + 1e-9) * Linha, DocumentosPorContinuacao / 2 * Linha);
    const int paginas = int(inicio.size());
    // A page ends where the next one starts, and the last page ends at the row total. With 11 rows
    // and starts at 0 and 10, the first page draws rows 0 to 9 and the second row 10.
    const auto fimDaPagina = [&](int p) { return p + 1 < paginas ? inicio[size_t(p) + 1] : linhas; };

    FolhaDocumento f(QSizeF(210, 297), QStringLiteral("DACTE %1").arg(d.chave));
    f.novaPagina();
    // The receipt stub.
    f.caixa(QRectF(Esquerda, 5, Largura, 18));
    f.texto(QRectF(Esquerda + 1, 5.3, Largura - 2, 4),
            QStringLiteral("DECLARO QUE RECEBI OS VOLUMES DESTE CONHECIMENTO EM PERFEITO ESTADO PELO QUE DOU POR CUMPRIDO O PRESENTE CONTRATO DE TRANSPORTE"),
            6, false, Qt::AlignCenter);
    f.campo(QRectF(Esquerda, 10, 55, 13), QStringLiteral("NOME"), {});
    f.campo(QRectF(60, 10, 30, 13), QStringLiteral("RG"), {});
    f.campo(QRectF(90, 10, 55, 13), QStringLiteral("ASSINATURA / CARIMBO"), {});
    f.campo(QRectF(145, 10, 30, 13), QStringLiteral("CHEGADA DATA/HORA"), {});
    f.campo(QRectF(175, 10, 30, 13), QStringLiteral("CT-E"), QStringLiteral("Nº %1 SÉRIE %2").arg(d.numero, d.serie), Qt::AlignCenter, 7, true);
    // A dashed line across the gap between the stub, which ends at 23, and the header at 26:
    // dashes of 1.5 mm every 3 mm, with the end held to the right edge.
    for (double x = Esquerda; x < Esquerda + Largura; x += 3)
        f.linha(QPointF(x, 24.5), QPointF(std::min(x + 1.5, Esquerda + Largura), 24.5), 0.15);

    cabecalho(f, d, logo, 26, 1, paginas);
    f.campo(QRectF(Esquerda, 74, 35, 9), QStringLiteral("TIPO DO CT-E"), d.tipoCte);
    f.campo(QRectF(40, 74, 40, 9), QStringLiteral("TIPO DO SERVIÇO"), d.tipoServico);
    f.campo(QRectF(80, 74, 35, 9), QStringLiteral("TOMADOR DO SERVIÇO"), d.tomadorPapel);
    f.campo(QRectF(115, 74, 25, 9), QStringLiteral("MODAL"), d.modal);
    f.campo(QRectF(140, 74, 65, 9), QStringLiteral("CFOP - NATUREZA DA PRESTAÇÃO"), d.cfopNatureza, Qt::AlignLeft, 7);
    f.campo(QRectF(Esquerda, 83, 100, 9), QStringLiteral("INÍCIO DA PRESTAÇÃO"), d.inicio);
    f.campo(QRectF(105, 83, 100, 9), QStringLiteral("TÉRMINO DA PRESTAÇÃO"), d.termino);
    participante(f, QRectF(Esquerda, 92, 100, 22), QStringLiteral("REMETENTE"), d.remetente);
    participante(f, QRectF(105, 92, 100, 22), QStringLiteral("DESTINATÁRIO"), d.destinatario);
    participante(f, QRectF(Esquerda, 114, 100, 22), QStringLiteral("EXPEDIDOR"), d.expedidor);
    participante(f, QRectF(105, 114, 100, 22), QStringLiteral("RECEBEDOR"), d.recebedor);
    participante(f, QRectF(Esquerda, 136, Largura, 19), QStringLiteral("TOMADOR DO SERVIÇO"), d.tomador);

    f.campo(QRectF(Esquerda, 155, 80, 9), QStringLiteral("PRODUTO PREDOMINANTE"), d.produtoPredominante);
    f.campo(QRectF(85, 155, 70, 9), QStringLiteral("OUTRAS CARACTERÍSTICAS DA CARGA"), d.outrasCaracteristicas);
    f.campo(QRectF(155, 155, 50, 9), QStringLiteral("VALOR TOTAL DA CARGA"), d.valorCarga, Qt::AlignRight);
    // The form has four fixed boxes, filled by the first four quantities; a box without one is
    // drawn blank to keep the row whole.
    for (int i = 0; i < 4; ++i) {
        const bool tem = size_t(i) < d.quantidades.size();
        f.campo(QRectF(Esquerda + i * 50, 164, 50, 8), tem ? d.quantidades[size_t(i)].rotulo : QString(),
                tem ? d.quantidades[size_t(i)].valor : QString(), Qt::AlignRight);
    }

    // The freight components, three columns of name and value; the box grows with more than twelve.
    faixaTitulo(f, 172, QStringLiteral("COMPONENTES DO VALOR DA PRESTAÇÃO DO SERVIÇO"));
    f.caixa(QRectF(Esquerda, 176, 150, alturaComp));
    for (size_t i = 0; i < d.componentes.size(); ++i) {
        const double x = Esquerda + 1 + double(i % 3) * 50;
        // Components fill each row across before going down: index 4 falls in the second column of
        // the second row, at x 56 and y 180.5.
        const double y = 177 + double(i / 3) * 3.5;
        f.texto(QRectF(x, y, 28, 3.5), d.componentes[i].rotulo, 6.5);
        f.texto(QRectF(x + 28, y, 20, 3.5), d.componentes[i].valor, 6.5, false, Qt::AlignRight | Qt::AlignVCenter);
    }
    // The two totals share the height of the components' box, so they grow with it and their lower
    // edges stay level.
    f.campo(QRectF(155, 176, 50, alturaComp / 2), QStringLiteral("VALOR TOTAL DO SERVIÇO"), d.valorTotal, Qt::AlignRight, 8, true);
    f.campo(QRectF(155, 176 + alturaComp / 2, 50, alturaComp / 2), QStringLiteral("VALOR A RECEBER"), d.valorReceber, Qt::AlignRight, 8, true);

    // From here to the documents table positions follow y, since the box above varies in height;
    // the foot returns to fixed positions from 248.
    double y = 176 + alturaComp;
    faixaTitulo(f, y, QStringLiteral("INFORMAÇÕES RELATIVAS AO IMPOSTO"));
    y += 4;
    f.campo(QRectF(Esquerda, y, 75, 9), QStringLiteral("SITUAÇÃO TRIBUTÁRIA"), d.situacaoTributaria, Qt::AlignLeft, 7);
    f.campo(QRectF(80, y, 30, 9), QStringLiteral("BASE DE CÁLCULO"), d.baseCalculo, Qt::AlignRight);
    f.campo(QRectF(110, y, 20, 9), QStringLiteral("ALÍQ. ICMS"), d.aliquota, Qt::AlignRight);
    f.campo(QRectF(130, y, 25, 9), QStringLiteral("VALOR ICMS"), d.valorIcms, Qt::AlignRight);
    f.campo(QRectF(155, y, 25, 9), QStringLiteral("% RED. BC. CALC."), d.reducaoBase, Qt::AlignRight);
    f.campo(QRectF(180, y, 25, 9), QStringLiteral("ICMS ST"), d.icmsSt, Qt::AlignRight);
    y += 9;

    faixaTitulo(f, y, QStringLiteral("DOCUMENTOS ORIGINÁRIOS"));
    // The table's frame closes exactly at 248, where the observations begin: with the smallest
    // components' box it starts at 209 and measures 35 + 4.
    documentos(f, d, y + 4, 0, fimDaPagina(0), alturaDocs);

    f.campo(QRectF(Esquerda, 248, Largura, 16), QStringLiteral("OBSERVAÇÕES"), {});
    QStringList obs;
    // Each observation is wrapped on its own, so it starts on a new line. The wrapping width and
    // font size must be those used to draw the lines below.
    for (const QString &o : d.observacoes)
        obs << quebraTexto(o, Largura - 2, 7);
    f.linhas(QRectF(Esquerda + 1, 251, Largura - 2, 12.5), obs, 7);
    faixaTitulo(f, 264, QStringLiteral("DADOS ESPECÍFICOS DO MODAL RODOVIÁRIO"));
    f.campo(QRectF(Esquerda, 268, 50, 10), QStringLiteral("RNTRC DA EMPRESA"), d.rntrc);
    f.caixa(QRectF(55, 268, 150, 10));
    f.texto(QRectF(56, 268, 148, 10), QStringLiteral("ESTE CONHECIMENTO DE TRANSPORTE ATENDE À LEGISLAÇÃO DE TRANSPORTE RODOVIÁRIO EM VIGOR"), 7, false,
            Qt::AlignCenter);
    f.campo(QRectF(Esquerda, 278, 130, 14), QStringLiteral("USO EXCLUSIVO DO EMISSOR DO CT-E"), {});
    f.campo(QRectF(135, 278, 70, 14), QStringLiteral("RESERVADO AO FISCO"), {});
    // Drawn after the rest of the page, across its middle.
    if (!d.marcas.vazio())
        f.marcas(QRectF(Esquerda, 110, Largura, 60), d.marcas);

    // Continuation pages carry only the header and more rows. The title at 53 takes 4 mm, and the
    // table from 57 with its captions and 224 mm of rows ends at 285, within the 297 mm page. p
    // counts from zero, hence p + 1 as the printed number.
    for (int p = 1; p < paginas; ++p) {
        f.novaPagina();
        cabecalho(f, d, logo, 5, p + 1, paginas);
        faixaTitulo(f, 53, QStringLiteral("DOCUMENTOS ORIGINÁRIOS (CONTINUAÇÃO)"));
        documentos(f, d, 57, inicio[size_t(p)], fimDaPagina(p), DocumentosPorContinuacao / 2 * Linha);
        if (!d.marcas.vazio())
            f.marcas(QRectF(Esquerda, 110, Largura, 60), d.marcas);
    }
    return f;
}

QByteArray geraDacte(const QByteArray &xml, const fiscal::OpcoesDocumentoAuxiliar &opcoes)
{
    // An error raised while reading the XML passes to the caller before anything is drawn.
    DadosDacte d = leDacte(xml);
    // Must be set before drawing, since desenhaDacte looks at the marks while it builds each page.
    d.marcas.cancelado = opcoes.cancelado;
    return desenhaDacte(d, carregaLogo(opcoes.impressao.LogotipoEmitente)).pdf();
}

} // namespace korva::fiscalprint
