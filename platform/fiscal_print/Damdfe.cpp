/*
 * Turns the XML of an MDF-e into an A4 PDF in two stages: the XML is read into a plain structure
 * of already formatted texts, and the pages are then drawn from that structure alone. The
 * unloading towns and their documents are flattened into rows of equal height, so paging is a
 * matter of index ranges over one vector. The page count has to be known before drawing starts,
 * since the header prints it. Coordinates are fixed millimetres, except that the first page's row
 * area shrinks as vehicles or drivers are added.
 */
#include "platform/fiscal_print/Damdfe.h"


namespace korva::fiscalprint {

namespace {

constexpr const char *NsMdfe = "http://www.portalfiscal.inf.br/mdfe";
constexpr double Esquerda = 5;
constexpr double Largura = 200;
constexpr double Linha = 4; // a line of the documents by town
// Where a clerk consults an MDF-e by its key when the settings give no address of their own.
const QString ConsultaPadrao = QStringLiteral("https://dfe-portal.svrs.rs.gov.br/MDFE/Consulta");

// One printed row. When municipio is true, texto holds the town and tipo stays empty; otherwise
// they hold the document's key and its kind.
struct LinhaDocumento
{
    bool municipio = false;
    QString tipo;
    QString texto;
};

// Flattens towns and documents in reading order, each heading before its documents: two towns with
// three and one documents give 2 + 3 + 1 = 6 rows. The page starts computed in desenhaDamdfe are
// indexes into this vector, so it must not be reordered or filtered afterwards.
std::vector<LinhaDocumento> linhasDocumentos(const DadosDamdfe &d)
{
    std::vector<LinhaDocumento> out;
    for (const MunicipioDescarga &m : d.descargas) {
        out.push_back({true, {}, m.municipio});
        for (const DocumentoDescarga &doc : m.documentos)
            out.push_back({false, doc.tipo, doc.chave});
    }
    return out;
}

// Issuer, QR code, title, numbers, key, protocol and the consultation address: on every page, down to 77 mm.
void cabecalho(FolhaDocumento &f, const DadosDamdfe &d, const QImage &logo, const QString &consulta, int pagina, int paginas)
{
    desenhaEmitente(f, QRectF(Esquerda, 5, 155, 28), d.emitente, logo);
    f.caixa(QRectF(160, 5, 45, 45));
    if (!d.qrCode.isEmpty())
        f.qrCode(QRectF(163.5, 6, 38, 38), d.qrCode);
    f.texto(QRectF(160, 44.5, 45, 4.5), QStringLiteral("Consulta via leitor de QR Code"), 5.5, false, Qt::AlignCenter);
    f.caixa(QRectF(Esquerda, 33, 155, 7));
    f.texto(QRectF(Esquerda, 33, 155, 7), QStringLiteral("DAMDFE - Documento Auxiliar de Manifesto Eletrônico de Documentos Fiscais"), 8.5, true,
            Qt::AlignCenter);
    // The seven fields of this row add up to 155 mm (15 + 15 + 25 + 15 + 40 + 22 + 23) and end
    // where the right column starts, at 160.
    f.campo(QRectF(Esquerda, 40, 15, 9), QStringLiteral("MODELO"), QStringLiteral("58"), Qt::AlignCenter);
    f.campo(QRectF(20, 40, 15, 9), QStringLiteral("SÉRIE"), d.serie, Qt::AlignCenter);
    f.campo(QRectF(35, 40, 25, 9), QStringLiteral("NÚMERO"), d.numero, Qt::AlignCenter);
    f.campo(QRectF(60, 40, 15, 9), QStringLiteral("FL"), QStringLiteral("%1/%2").arg(pagina).arg(paginas), Qt::AlignCenter);
    f.campo(QRectF(75, 40, 40, 9), QStringLiteral("DATA E HORA DE EMISSÃO"), d.emissao, Qt::AlignCenter);
    f.campo(QRectF(115, 40, 22, 9), QStringLiteral("UF CARREG."), d.ufCarregamento, Qt::AlignCenter);
    f.campo(QRectF(137, 40, 23, 9), QStringLiteral("UF DESCARREG."), d.ufDescarregamento, Qt::AlignCenter);
    f.caixa(QRectF(Esquerda, 49, 155, 14));
    f.codigoChave(QRectF(15, 50, 135, 12), d.chave);
    f.campo(QRectF(Esquerda, 63, 155, 9), QStringLiteral("CHAVE DE ACESSO"), chaveEmGrupos(d.chave), Qt::AlignCenter, 8, true);
    f.campo(QRectF(160, 50, 45, 11), QStringLiteral("PROTOCOLO DE AUTORIZAÇÃO DE USO"), d.protocolo, Qt::AlignCenter);
    f.campo(QRectF(160, 61, 45, 11), QStringLiteral("DATA/HORA DA AUTORIZAÇÃO"), d.dataAutorizacao, Qt::AlignCenter, 7);
    f.texto(QRectF(Esquerda, 72, Largura, 5), QStringLiteral("Consulte a autenticidade deste MDF-e pela chave de acesso em ") + consulta, 6.5, false,
            Qt::AlignCenter);
}


// Draws rows de up to but not including ate, under a 4 mm line of column labels. altura is the
// room for the rows alone, hence altura + 4 for the frame, which keeps its full height when fewer
// rows are drawn. The caller has to choose a range that fits.
void documentos(FolhaDocumento &f, const std::vector<LinhaDocumento> &linhas, double y, int de, int ate, double altura)
{
    f.texto(QRectF(Esquerda + 1, y, 24, 4), QStringLiteral("TIPO"), 5.5, true);
    f.texto(QRectF(Esquerda + 25, y, 150, 4), QStringLiteral("CHAVE DE ACESSO"), 5.5, true);
    f.caixa(QRectF(Esquerda, y, Largura, altura + 4));
    double linhaY = y + 4;
    for (int i = de; i < ate; ++i, linhaY += Linha) {
        const LinhaDocumento &l = linhas[size_t(i)];
        if (l.municipio) {
            // The fill is inset 0.2 mm on each side, so it stops short of the frame, and it
            // precedes the text that lies on it.
            f.preenche(QRectF(Esquerda + 0.2, linhaY + 0.2, Largura - 0.4, Linha - 0.4), QColor(242, 242, 242));
            f.texto(QRectF(Esquerda + 1, linhaY, Largura - 2, Linha), QStringLiteral("MUNICÍPIO DE DESCARREGAMENTO: ") + l.texto, 7, true);
        } else {
            f.texto(QRectF(Esquerda + 1, linhaY, 24, Linha), l.tipo, 7);
            f.texto(QRectF(Esquerda + 25, linhaY, 150, Linha), l.texto, 7);
        }
    }
}

} // namespace

// Collects what the drawing needs, formatting dates, numbers and keys on the way. The cancelled
// mark is not read here: geraDamdfe sets it afterwards from the options.
DadosDamdfe leDamdfe(const QByteArray &xml)
{
    const DocumentoLido lido = leDocumentoProcessado(xml, {"mdfeProc", "MDFe", "infMDFe", "protMDFe", "3.00", NsMdfe, "MDF-e", "DAMDFE"});
    const xml::Node mdfe = lido.documento;
    const xml::Node inf = lido.informacoes;
    const xml::Node prot = lido.protocolo;

    DadosDamdfe d;
    const xml::Node ide = inf.child("ide");
    // The Id attribute is the key with the four letters MDFe in front, which mid(4) drops.
    d.chave = inf.attribute("Id").mid(4);
    d.serie = textoEm(ide, "serie");
    d.numero = textoEm(ide, "nMDF");
    d.emissao = formataDataHora(textoEm(ide, "dhEmi"));
    d.protocolo = textoEm(prot, "nProt");
    d.dataAutorizacao = formataDataHora(textoEm(prot, "dhRecbto"));
    d.qrCode = textoEm(mdfe, "infMDFeSupl/qrCodMDFe");
    d.ufCarregamento = textoEm(ide, "UFIni");
    d.ufDescarregamento = textoEm(ide, "UFFim");
    d.emitente = leParticipante(inf.child("emit"), "enderEmit");
    d.modal = textoEm(ide, "modal") == QLatin1String("1") ? QStringLiteral("RODOVIÁRIO") : textoEm(ide, "modal");

    const xml::Node tot = inf.child("tot");
    d.quantidadeCte = textoEm(tot, "qCTe");
    d.quantidadeNfe = textoEm(tot, "qNFe");
    d.quantidadeMdfe = textoEm(tot, "qMDFe");
    d.pesoRotulo = textoEm(tot, "cUnid") == QLatin1String("02") ? QStringLiteral("PESO TOTAL (TON)") : QStringLiteral("PESO TOTAL (KG)");
    d.peso = numeroBr(textoEm(tot, "qCarga"), 4);
    d.valorCarga = numeroBr(textoEm(tot, "vCarga"));

    const xml::Node rodo = inf.child("infModal").child("rodo");
    d.rntrc = textoEm(rodo, "infANTT/RNTRC");
    // Falls back on d.rntrc, captured by reference, so that field has to be filled before the
    // first call. A vehicle whose owner has no RNTRC shows the one read from infANTT.
    const auto veiculo = [&](const xml::Node &v, const QString &tipo) {
        const QString rntrc = textoEm(v, "prop/RNTRC");
        d.veiculos.push_back({textoEm(v, "placa"), tipo, textoEm(v, "UF"), rntrc.isEmpty() ? d.rntrc : rntrc});
    };
    const xml::Node tracao = rodo.child("veicTracao");
    if (tracao.exists())
        veiculo(tracao, QStringLiteral("TRAÇÃO"));
    for (const xml::Node &r : filhos(rodo, "veicReboque"))
        veiculo(r, QStringLiteral("REBOQUE"));
    for (const xml::Node &c : filhos(tracao, "condutor"))
        d.condutores.push_back({documentoBr(textoEm(c, "CPF")), textoEm(c, "xNome")});

    for (const xml::Node &m : filhos(ide, "infMunCarrega"))
        d.municipiosCarregamento << textoEm(m, "xMunCarrega");
    // The route is the loading state, the states crossed and the unloading state: PR, SP and MS
    // give "PR / SP / MS", and without infPercurso just the two ends remain.
    QStringList percurso{d.ufCarregamento};
    for (const xml::Node &p : filhos(ide, "infPercurso"))
        percurso << textoEm(p, "UFPer");
    percurso << d.ufDescarregamento;
    d.percurso = percurso.join(QStringLiteral(" / "));

    for (const xml::Node &m : filhos(inf.child("infDoc"), "infMunDescarga")) {
        MunicipioDescarga md;
        md.municipio = textoEm(m, "cMunDescarga") + QStringLiteral(" - ") + textoEm(m, "xMunDescarga");
        // Walking the child nodes, rather than asking for one kind at a time, keeps the XML's
        // order when a town mixes kinds. Text nodes such as indentation are skipped, and elements
        // with another name add nothing.
        for (const xml::Node &n : m.childNodes()) {
            if (!n.isElement())
                continue;
            if (n.localName() == QLatin1String("infCTe"))
                md.documentos.push_back({QStringLiteral("CT-e"), chaveEmGrupos(textoEm(n, "chCTe"))});
            else if (n.localName() == QLatin1String("infNFe"))
                md.documentos.push_back({QStringLiteral("NF-e"), chaveEmGrupos(textoEm(n, "chNFe"))});
            else if (n.localName() == QLatin1String("infMDFeTransp"))
                md.documentos.push_back({QStringLiteral("MDF-e"), chaveEmGrupos(textoEm(n, "chMDFe"))});
        }
        d.descargas.push_back(md);
    }

    // Observations are collected in print order: the complementary text, the seals joined on one
    // line, the note for the tax authority. Empty ones are left out.
    const xml::Node adic = inf.child("infAdic");
    if (!textoEm(adic, "infCpl").isEmpty())
        d.observacoes << textoEm(adic, "infCpl");
    QStringList lacres;
    for (const xml::Node &l : filhos(inf, "lacres"))
        lacres << textoEm(l, "nLacre");
    if (!lacres.isEmpty())
        d.observacoes << QStringLiteral("LACRES: ") + lacres.join(QStringLiteral(", "));
    if (!textoEm(adic, "infAdFisco").isEmpty())
        d.observacoes << textoEm(adic, "infAdFisco");

    d.marcas.homologacao = textoEm(ide, "tpAmb") == QLatin1String("2");
    // Codes other than 2 and 3 set no contingency mark.
    const QString tpEmis = textoEm(ide, "tpEmis");
    if (tpEmis == QLatin1String("2"))
        d.marcas.contingencia = QStringLiteral("OFF-LINE"); // issued without the authority, sent afterwards
    else if (tpEmis == QLatin1String("3"))
        d.marcas.contingencia = QStringLiteral("NFF");
    return d;
}

FolhaDocumento desenhaDamdfe(const DadosDamdfe &d, const QImage &logo, const QString &urlConsulta)
{
    const QString consulta = urlConsulta.trimmed().isEmpty() ? ConsultaPadrao : urlConsulta.trimmed();
    // The vehicles and drivers take four lines (more when there are more); the documents' lines take what is left
    // down to the observations (252 mm) on the first page, and 85 to 293 mm on a continuation page.
    const int linhasVeiculos = int(std::max<size_t>({4, d.veiculos.size(), d.condutores.size()}));
    // Labels end at 98 mm and each row takes 3.5 mm: the minimum of four rows ends the block at 98
    // + 14 = 112 mm, five at 115.5.
    const double fimVeiculos = 94 + 4 + linhasVeiculos * 3.5;
    // Below the vehicles come the towns and route (9), the title band (4) and the column labels
    // (4): 112 + 17 = 129 mm, which leaves 252 - 129 = 123 mm for rows.
    const double topoDocs = fimVeiculos + 9 + 4 + 4;
    const double alturaDocs = 252 - topoDocs;
    const std::vector<LinhaDocumento> linhas = linhasDocumentos(d);
    const std::vector<double> alturas(linhas.size(), Linha);
    // The first page's height is cut down to whole rows: 123 / 4 = 30.75 gives 30 rows, or 120 mm;
    // with five vehicles 119.5 / 4 gives 29. The 1e-9 keeps a whole quotient that floating point
    // stores slightly low from losing a row.
    const std::vector<int> inicio = distribuiLinhas(alturas, std::floor(alturaDocs / Linha + 1e-9) * Linha, LinhasPorContinuacao * Linha);
    const int paginas = int(inicio.size());
    // inicio holds the first row of each page, so a page ends where the next begins and the last
    // one ends with the vector.
    const auto fimDaPagina = [&](int p) { return p + 1 < paginas ? inicio[size_t(p) + 1] : int(linhas.size()); };

    FolhaDocumento f(QSizeF(210, 297), QStringLiteral("DAMDFE %1").arg(d.chave));
    f.novaPagina();
    cabecalho(f, d, logo, consulta, 1, paginas);
    faixaTitulo(f, 77, QStringLiteral("MODAL ") + d.modal + QStringLiteral(" DE CARGA"));
    f.campo(QRectF(Esquerda, 81, 25, 9), QStringLiteral("QTD. CT-E"), d.quantidadeCte, Qt::AlignCenter);
    f.campo(QRectF(30, 81, 25, 9), QStringLiteral("QTD. NF-E"), d.quantidadeNfe, Qt::AlignCenter);
    f.campo(QRectF(55, 81, 25, 9), QStringLiteral("QTD. MDF-E"), d.quantidadeMdfe, Qt::AlignCenter);
    f.campo(QRectF(80, 81, 40, 9), d.pesoRotulo, d.peso, Qt::AlignRight);
    f.campo(QRectF(120, 81, 45, 9), QStringLiteral("VALOR TOTAL DA CARGA"), d.valorCarga, Qt::AlignRight, 8, true);
    f.campo(QRectF(165, 81, 40, 9), QStringLiteral("RNTRC"), d.rntrc, Qt::AlignCenter);

    f.preenche(QRectF(Esquerda, 90, Largura, 4), QColor(225, 225, 225));
    f.caixa(QRectF(Esquerda, 90, 100, fimVeiculos - 90));
    f.caixa(QRectF(105, 90, 100, fimVeiculos - 90));
    f.texto(QRectF(Esquerda, 90, 100, 4), QStringLiteral("VEÍCULOS"), 6.5, true, Qt::AlignCenter);
    f.texto(QRectF(105, 90, 100, 4), QStringLiteral("CONDUTORES"), 6.5, true, Qt::AlignCenter);
    f.texto(QRectF(6, 94, 30, 4), QStringLiteral("PLACA"), 5.5, true);
    f.texto(QRectF(36, 94, 25, 4), QStringLiteral("TIPO"), 5.5, true);
    f.texto(QRectF(61, 94, 14, 4), QStringLiteral("UF"), 5.5, true);
    f.texto(QRectF(75, 94, 29, 4), QStringLiteral("RNTRC"), 5.5, true);
    f.texto(QRectF(106, 94, 30, 4), QStringLiteral("CPF"), 5.5, true);
    f.texto(QRectF(136, 94, 68, 4), QStringLiteral("NOME"), 5.5, true);
    // linhasVeiculos is at least the length of either list, so both tables stay inside their
    // boxes.
    for (size_t i = 0; i < d.veiculos.size(); ++i) {
        const double y = 98 + double(i) * 3.5;
        f.texto(QRectF(6, y, 30, 3.5), d.veiculos[i].placa, 7, true);
        f.texto(QRectF(36, y, 25, 3.5), d.veiculos[i].tipo, 7);
        f.texto(QRectF(61, y, 14, 3.5), d.veiculos[i].uf, 7);
        f.texto(QRectF(75, y, 29, 3.5), d.veiculos[i].rntrc, 7);
    }
    for (size_t i = 0; i < d.condutores.size(); ++i) {
        const double y = 98 + double(i) * 3.5;
        f.texto(QRectF(106, y, 30, 3.5), d.condutores[i].cpf, 7);
        f.texto(QRectF(136, y, 68, 3.5), d.condutores[i].nome, 7);
    }
    f.campo(QRectF(Esquerda, fimVeiculos, 100, 9), QStringLiteral("MUNICÍPIOS DE CARREGAMENTO"), d.municipiosCarregamento.join(QStringLiteral(", ")));
    f.campo(QRectF(105, fimVeiculos, 100, 9), QStringLiteral("PERCURSO"), d.percurso);
    faixaTitulo(f, fimVeiculos + 9, QStringLiteral("DOCUMENTOS POR MUNICÍPIO DE DESCARREGAMENTO"));
    documentos(f, linhas, fimVeiculos + 13, 0, fimDaPagina(0), alturaDocs);

    f.campo(QRectF(Esquerda, 252, Largura, 40), QStringLiteral("OBSERVAÇÕES"), {});
    // Each observation is wrapped on its own, at the width and type size used by the drawing call
    // below; change them together.
    QStringList obs;
    for (const QString &o : d.observacoes)
        obs << quebraTexto(o, Largura - 2, 7);
    f.linhas(QRectF(Esquerda + 1, 255.5, Largura - 2, 36), obs, 7);
    if (!d.marcas.vazio())
        f.marcas(QRectF(Esquerda, 130, Largura, 60), d.marcas);

    // Page 1 is already drawn, so the loop starts at index 1 and prints p + 1 as the page number.
    // Rows begin at 85 mm and have 52 * 4 = 208 mm, which ends the frame at 293.
    for (int p = 1; p < paginas; ++p) {
        f.novaPagina();
        cabecalho(f, d, logo, consulta, p + 1, paginas);
        faixaTitulo(f, 77, QStringLiteral("DOCUMENTOS POR MUNICÍPIO DE DESCARREGAMENTO (CONTINUAÇÃO)"));
        documentos(f, linhas, 81, inicio[size_t(p)], fimDaPagina(p), LinhasPorContinuacao * Linha);
        if (!d.marcas.vazio())
            f.marcas(QRectF(Esquerda, 130, Largura, 60), d.marcas);
    }
    return f;
}

QByteArray geraDamdfe(const QByteArray &xml, const fiscal::OpcoesDocumentoAuxiliar &opcoes)
{
    DadosDamdfe d = leDamdfe(xml);
    // Set before the drawing, which takes its marks and QR code from d alone. The address built
    // below appends ?chMDFe= to the setting, which is therefore expected to carry no query of its
    // own.
    d.marcas.cancelado = opcoes.cancelado;
    // An MDF-e without its QR code (signed before the supplement was added) gets the settings' address.
    if (d.qrCode.isEmpty() && !opcoes.urlQrCode.trimmed().isEmpty())
        d.qrCode = opcoes.urlQrCode.trimmed() + QStringLiteral("?chMDFe=") + d.chave + QStringLiteral("&tpAmb=") +
                   (d.marcas.homologacao ? QStringLiteral("2") : QStringLiteral("1"));
    return desenhaDamdfe(d, carregaLogo(opcoes.impressao.LogotipoEmitente), opcoes.urlConsulta).pdf();
}

} // namespace korva::fiscalprint
