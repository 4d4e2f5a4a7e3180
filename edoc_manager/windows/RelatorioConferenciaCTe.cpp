/*
 * Reads the CT-e of a key list into DACTE data and draws them as one document for checking.
 * ctesConferencia reads the main rows first and indexes them by id; four further queries then hang
 * documents, components, cargo and vehicles on the CT-e already in the vector. The rate line comes
 * after components and cargo because it needs the sums of both. RelatorioConferenciaCTe::prepara
 * stamps and draws each result and joins the sheets, and pdf renders what prepara returns. The
 * logo and the page counter live in the report object and carry over from one call to the next.
 */
#include "edoc_manager/windows/RelatorioConferenciaCTe.h"
#include "edoc_manager/windows/LeituraConferencia.h"

#include "globals/U_KORVA.h"
#include "platform/db/Connection.h"

#include <QLocale>

#include <map>

namespace korva::edoc_manager {
namespace {

// Returns a whole IN clause, so it must directly follow a column name in the statement. Only the
// value 1 selects list 25; any other value falls to list 5.
QString filtro(int manual)
{
    return QStringLiteral("IN (SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = %1)")
        .arg(manual == 1 ? 25 : 5);
}

// A database NULL prints as blank, while a stored zero prints as "0,00"; 1234.5 becomes
// "1.234,50".
QString valor(const QVariant &v)
{
    static const QLocale pt(QLocale::Portuguese, QLocale::Brazil);
    return v.isNull() ? QString() : pt.toString(v.toDouble(), 'f', 2);
}

using conferencia::texto;

// Code 0 and unknown codes both give "NORMAL", and so does a NULL column, because the caller's
// toInt turns it into 0.
QString tipoCte(int tipo)
{
    switch (tipo) {
    case 1:
        return QStringLiteral("COMPLEMENTO DE VALORES");
    case 2:
        return QString::fromUtf8("ANULAÇÃO");
    case 3:
        return QStringLiteral("SUBSTITUTO");
    default:
        return QStringLiteral("NORMAL");
    }
}

// The code is the index into the names: 3 gives "DESTINATÁRIO". NULL and codes outside 0 to 4,
// such as 7, end at index 4, "OUTROS", so the array is not read out of bounds.
QString papelTomador(const QVariant &papel)
{
    static const char *const nomes[] = {"REMETENTE", "EXPEDIDOR", "RECEBEDOR", "DESTINATÁRIO", "OUTROS"};
    const int p = papel.isNull() ? 4 : papel.toInt();
    return QString::fromUtf8(nomes[p >= 0 && p <= 4 ? p : 4]);
}

// Builds the column names from prefix and suffix, so "REM_" reads REM_NOME, REM_DOC and REM_UF.
// The main query must keep an alias for each of these three per prefix; the other fields of the
// participant stay at their defaults.
fiscalprint::Participante parte(const db::ResultSet &r, int i, const QString &prefixo)
{
    const auto c = [&](const char *sufixo) {
        const QByteArray coluna = (prefixo + QLatin1String(sufixo)).toLatin1();
        return texto(r, i, coluna.constData());
    };
    fiscalprint::Participante p;
    p.nome = c("NOME");
    p.documento = c("DOC");
    p.uf = c("UF");
    return p;
}

// The body type's name (the road modal's codes).
QString tipoCarroceria(const QString &codigo)
{
    static const char *const nomes[] = {"Não Aplicável", "Truck", "Toco", "Cavalo Mecânico", "VAN", "Utilitário", "Outros"};
    bool ok = false;
    const int n = codigo.toInt(&ok);
    // The conversion is decimal, so the leading zero is harmless: "03" gives index 3, "Cavalo
    // Mecânico". Text that is not a number, or a number above 6, is shown as it was stored.
    return ok && n >= 0 && n <= 6 ? QString::fromUtf8(nomes[n]) : codigo;
}

} // namespace

// With components of 500, 25000 in unit 01 and 10 in unit 02, the result is 500 / 25 + 500 / 10 =
// 70. The tests for a quantity above zero also keep the divisions from running on zero.
double tarifaDacte(double somaComponentes, double quantidadeUnidade01, double quantidadeUnidade02)
{
    double tarifa = 0;
    if (quantidadeUnidade01 > 0)
        tarifa += somaComponentes / (quantidadeUnidade01 / 1000.0);
    if (quantidadeUnidade02 > 0)
        tarifa += somaComponentes / quantidadeUnidade02;
    return tarifa;
}

std::vector<fiscalprint::DadosDacte> ctesConferencia(db::Connection &c, int manual)
{
    // The same filter goes into all five queries, so the detail rows belong to the CT-e selected
    // by the first one.
    const QString f = filtro(manual);
    // The left joins keep a CT-e whose company or participants are not found; those fields then
    // come back NULL. The order by id is also the order of the returned vector and so of the
    // printed sheets.
    const db::ResultSet rc = c.query(
        QStringLiteral("SELECT C.ID_CTE, C.CHAVE_ACESSO, C.SERIE, C.NUMERO_DOCUMENTO, C.DATA_EMISSAO, C.SITUACAO, C.TIPO_CTE, C.TOMADOR_PAPEL, "
                       "C.CFOP, C.NATUREZA_OPERACAO, C.MUNICIPIO_INICIO, C.UF_INICIO, C.MUNICIPIO_FIM, C.UF_FIM, C.PRODUTO_PREDOMINANTE, "
                       "C.VALOR_TOTAL_CARGA, C.VALOR_PRESTACAO_SERVICO_TOTAL AS VALOR_PREST_SERVICO_TOTAL, C.VALOR_PRESTACAO_SERV_RECEBER, "
                       "C.ICMS_BASE_CALCULO, C.ICMS_ALIQUOTA, C.ICMS_ALIQUOTA_REDUCAO, C.ICMS_VALOR, C.CTESUB_VALOR_DOCUMENTO, "
                       "E.RAZAO_SOCIAL AS EMIT_NOME, E.CGC AS EMIT_DOC, E.INSCRICAO_ESTADUAL AS EMIT_IE, E.ENDERECO AS EMIT_ENDERECO, "
                       "E.CIDADE AS EMIT_CIDADE, E.UF AS EMIT_UF, E.CEP AS EMIT_CEP, E.FONE AS EMIT_FONE, "
                       "R.NOME AS REM_NOME, R.CPF_CNPJ AS REM_DOC, R.UF AS REM_UF, X.NOME AS EXP_NOME, X.CPF_CNPJ AS EXP_DOC, X.UF AS EXP_UF, "
                       "B.NOME AS REC_NOME, B.CPF_CNPJ AS REC_DOC, B.UF AS REC_UF, D.NOME AS DEST_NOME, D.CPF_CNPJ AS DEST_DOC, D.UF AS DEST_UF, "
                       "T.NOME AS TOM_NOME, T.CPF_CNPJ AS TOM_DOC, T.UF AS TOM_UF "
                       "FROM KORVA_FIS.CTE C LEFT JOIN KORVA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = C.CODIGO_EMPRESA "
                       "LEFT JOIN KORVA_VEN.ENTIDADE R ON R.ID_ENTIDADE = C.REMETENTE_ID_ENTIDADE "
                       "LEFT JOIN KORVA_VEN.ENTIDADE X ON X.ID_ENTIDADE = C.EXPEDIDOR_ID_ENTIDADE "
                       "LEFT JOIN KORVA_VEN.ENTIDADE B ON B.ID_ENTIDADE = C.RECEBEDOR_ID_ENTIDADE "
                       "LEFT JOIN KORVA_VEN.ENTIDADE D ON D.ID_ENTIDADE = C.DESTINATARIO_ID_ENTIDADE "
                       "LEFT JOIN KORVA_VEN.ENTIDADE T ON T.ID_ENTIDADE = C.TOMADOR_ID_ENTIDADE "
                       "WHERE C.ID_CTE ") +
        f + QStringLiteral(" ORDER BY C.ID_CTE"));
    std::vector<fiscalprint::DadosDacte> ctes;
    // Holds positions rather than pointers, since an element's address could change while the
    // vector is being filled.
    std::map<qint64, std::size_t> posicao;
    ctes.reserve(std::size_t(rc.rowCount()));
    for (int i = 0; i < rc.rowCount(); ++i) {
        fiscalprint::DadosDacte d;
        d.chave = texto(rc, i, "CHAVE_ACESSO");
        d.serie = texto(rc, i, "SERIE");
        d.numero = texto(rc, i, "NUMERO_DOCUMENTO");
        const QDateTime emissao = rc.value(i, QStringLiteral("DATA_EMISSAO")).toDateTime();
        // A missing or invalid date leaves the field blank.
        d.emissao = emissao.isValid() ? emissao.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) : QString();
        d.tipoCte = tipoCte(rc.value(i, QStringLiteral("TIPO_CTE")).toInt());
        d.tipoServico = QStringLiteral("NORMAL");
        d.tomadorPapel = papelTomador(rc.value(i, QStringLiteral("TOMADOR_PAPEL")));
        d.modal = QString::fromUtf8("RODOVIÁRIO");
        const QString cfop = texto(rc, i, "CFOP"), natureza = texto(rc, i, "NATUREZA_OPERACAO");
        // The dash appears only when both parts exist; otherwise the one that is present stands
        // alone.
        d.cfopNatureza = cfop.isEmpty() ? natureza : natureza.isEmpty() ? cfop : cfop + QStringLiteral(" - ") + natureza;
        d.inicio = texto(rc, i, "MUNICIPIO_INICIO") + QStringLiteral(" - ") + texto(rc, i, "UF_INICIO");
        d.termino = texto(rc, i, "MUNICIPIO_FIM") + QStringLiteral(" - ") + texto(rc, i, "UF_FIM");
        d.emitente.nome = texto(rc, i, "EMIT_NOME");
        d.emitente.documento = texto(rc, i, "EMIT_DOC");
        d.emitente.ie = texto(rc, i, "EMIT_IE");
        d.emitente.endereco = texto(rc, i, "EMIT_ENDERECO");
        d.emitente.municipio = texto(rc, i, "EMIT_CIDADE");
        d.emitente.uf = texto(rc, i, "EMIT_UF");
        d.emitente.cep = texto(rc, i, "EMIT_CEP");
        d.emitente.fone = texto(rc, i, "EMIT_FONE");
        d.remetente = parte(rc, i, QStringLiteral("REM_"));
        d.expedidor = parte(rc, i, QStringLiteral("EXP_"));
        d.recebedor = parte(rc, i, QStringLiteral("REC_"));
        d.destinatario = parte(rc, i, QStringLiteral("DEST_"));
        d.tomador = parte(rc, i, QStringLiteral("TOM_"));
        d.produtoPredominante = texto(rc, i, "PRODUTO_PREDOMINANTE");
        d.valorCarga = valor(rc.value(i, QStringLiteral("VALOR_TOTAL_CARGA")));
        d.valorTotal = valor(rc.value(i, QStringLiteral("VALOR_PREST_SERVICO_TOTAL")));
        d.valorReceber = valor(rc.value(i, QStringLiteral("VALOR_PRESTACAO_SERV_RECEBER")));
        d.baseCalculo = valor(rc.value(i, QStringLiteral("ICMS_BASE_CALCULO")));
        d.aliquota = valor(rc.value(i, QStringLiteral("ICMS_ALIQUOTA")));
        d.reducaoBase = valor(rc.value(i, QStringLiteral("ICMS_ALIQUOTA_REDUCAO")));
        d.valorIcms = valor(rc.value(i, QStringLiteral("ICMS_VALOR")));
        d.marcas.cancelado = texto(rc, i, "SITUACAO") == QLatin1String("C");
        // The size is taken before the push, so it is the index the new element is about to get.
        posicao[rc.value(i, QStringLiteral("ID_CTE")).toLongLong()] = ctes.size();
        ctes.push_back(std::move(d));
    }
    // Finds the CT-e a detail row belongs to, or null when the first query did not return that id;
    // the loops below skip such rows. The pointers stay valid because the vector no longer grows
    // from here on.
    const auto doCte = [&](const db::ResultSet &r, int i) -> fiscalprint::DadosDacte * {
        const auto it = posicao.find(r.value(i, QStringLiteral("ID_CTE")).toLongLong());
        return it == posicao.end() ? nullptr : &ctes[it->second];
    };

    // The documents carried, by their keys (those without one last): an NF-e by its key (with its number, characters 26 to 34 of the key), a paper
    // invoice by series and number with the CNPJ of its pick-up.
    const db::ResultSet rd = c.query(QStringLiteral("SELECT ID_CTE, CHAVE_ACESSO NFE_CHAVE_ACESSO, SERIE, NUMERO, RETIRADA_CNPJ FROM KORVA_FIS.CTE_DOCUMENTO "
                                                    "WHERE ID_CTE ") +
                                     f + QStringLiteral(" ORDER BY ID_CTE, CASE WHEN CHAVE_ACESSO IS NULL THEN 1 ELSE 0 END, CHAVE_ACESSO, ID_CTE_DOCUMENTO"));
    for (int i = 0; i < rd.rowCount(); ++i)
        if (fiscalprint::DadosDacte *d = doCte(rd, i)) {
            const QString chave = texto(rd, i, "NFE_CHAVE_ACESSO");
            fiscalprint::DocumentoOriginario o;
            // The key decides the kind of document: without one the row is treated as a paper
            // invoice.
            if (chave.isEmpty()) {
                o.tipo = QStringLiteral("NF");
                o.documento = texto(rd, i, "RETIRADA_CNPJ");
                o.serieNumero = texto(rd, i, "SERIE") + QLatin1Char('/') + texto(rd, i, "NUMERO");
            } else {
                o.tipo = QStringLiteral("NFe");
                o.documento = QStringLiteral("CHAVE: ") + chave + QStringLiteral(" NF ") + chave.mid(25, 9);
            }
            d->documentos.push_back(o);
        }

    // The freight components by their material's name, and their sums for the rate.
    std::map<qint64, double> somas;
    const db::ResultSet rs = c.query(QStringLiteral("SELECT S.ID_CTE, M.NOME, S.VALOR FROM KORVA_FIS.CTE_SERVICO S "
                                                    "LEFT JOIN KORVA_MAT.MATERIAL M ON M.CODIGO_MATERIAL = S.CODIGO_MATERIAL WHERE S.ID_CTE ") +
                                     f + QStringLiteral(" ORDER BY S.ID_CTE, S.ID_CTE_SERVICO"));
    for (int i = 0; i < rs.rowCount(); ++i)
        if (fiscalprint::DadosDacte *d = doCte(rs, i)) {
            d->componentes.push_back({texto(rs, i, "NOME"), valor(rs.value(i, QStringLiteral("VALOR")))});
            // A NULL amount prints blank in the component line but counts as 0 in the sum.
            somas[rs.value(i, QStringLiteral("ID_CTE")).toLongLong()] += rs.value(i, QStringLiteral("VALOR")).toDouble();
        }

    // The cargo by unit: its quantities, and the totals of units 01 and 02 for the rate.
    std::map<qint64, std::pair<double, double>> unidades;
    const db::ResultSet rq = c.query(QStringLiteral("SELECT ID_CTE, CODIGO_UNIDADE CODIGO_UNIDADE_MEDIDA, TIPO_MEDIDA, QUANTIDADE FROM KORVA_FIS.CTE_CARGA WHERE ID_CTE ") +
                                     f + QStringLiteral(" ORDER BY ID_CTE, ID_CTE_CARGA"));
    static const QLocale pt(QLocale::Portuguese, QLocale::Brazil);
    for (int i = 0; i < rq.rowCount(); ++i)
        if (fiscalprint::DadosDacte *d = doCte(rq, i)) {
            const QString unidade = texto(rq, i, "CODIGO_UNIDADE_MEDIDA");
            const double quantidade = rq.value(i, QStringLiteral("QUANTIDADE")).toDouble();
            d->quantidades.push_back({texto(rq, i, "TIPO_MEDIDA"), pt.toString(quantidade, 'f', 4)});
            auto &u = unidades[rq.value(i, QStringLiteral("ID_CTE")).toLongLong()];
            // Cargo in other units is still listed among the quantities but does not enter the
            // rate.
            if (unidade == QLatin1String("01"))
                u.first += quantidade;
            else if (unidade == QLatin1String("02"))
                u.second += quantidade;
        }
    // Runs after all components are summed, so the rate line comes last and is not part of its own
    // sum. A CT-e without components or cargo gets zero entries from the map lookups and still
    // receives the line, with "0,00".
    for (const auto &[id, p] : posicao) {
        const auto u = unidades[id];
        ctes[p].componentes.push_back({QStringLiteral("TARIFA"), pt.toString(tarifaDacte(somas[id], u.first, u.second), 'f', 2)});
    }

    // The vehicles, each once, towed units first.
    const db::ResultSet rv = c.query(QStringLiteral("SELECT DISTINCT ID_CTE, TIPO_CARROCERIA, PLACA, UF_PLACA UF, PROPRIETARIO_RNTRC RNTRC FROM KORVA_FIS.CTE_VEICULO WHERE ID_CTE ") +
                                     f + QStringLiteral(" ORDER BY ID_CTE, TIPO_CARROCERIA DESC, PLACA, UF, RNTRC"));
    // DISTINCT compares all the selected columns, so one plate stored with two different RNTRC
    // values gives two lines.
    for (int i = 0; i < rv.rowCount(); ++i)
        if (fiscalprint::DadosDacte *d = doCte(rv, i)) {
            const QString carroceria = texto(rv, i, "TIPO_CARROCERIA");
            const QString tipo = carroceria == QLatin1String("00") ? QStringLiteral("Reboque") : QString::fromUtf8("Tração");
            // The values go in through a single arg call, so a percent sign inside one of them is
            // not taken for a placeholder.
            d->observacoes << QStringLiteral("%1 %2 %3 - %4 - RNTRC %5")
                                  .arg(tipo, tipoCarroceria(carroceria), texto(rv, i, "PLACA"), texto(rv, i, "UF"), texto(rv, i, "RNTRC"));
            // The header field keeps the first RNTRC that is not empty, in the order of the query.
            if (d->rntrc.isEmpty())
                d->rntrc = texto(rv, i, "RNTRC");
        }
    return ctes;
}

// Each call reads the data again. The counter is not reset here, so a second call continues the
// numbering unless the caller sets it to 0.
fiscalprint::FolhaDocumento RelatorioConferenciaCTe::prepara(db::Connection &c, int manual)
{
    // The tag is set whatever image comes back, so the logo is requested once per report object,
    // even if it is empty.
    if (m_tagLogotipo == 0) {
        m_tagLogotipo = 1;
        m_logotipo = globals::LogotipoEmpresa();
    }
    fiscalprint::FolhaDocumento folha(QSizeF(210, 297), QString::fromUtf8("Documento para Conferência"));
    for (fiscalprint::DadosDacte &d : ctesConferencia(c, manual)) {
        d.marcas.carimbo = QStringList{QStringLiteral("Documento"), QStringLiteral("para"), QString::fromUtf8("Conferência")};
        fiscalprint::FolhaDocumento dacte = fiscalprint::desenhaDacte(d, m_logotipo);
        // Counts CT-e, not sheets: the third CT-e is labelled "1/3" even if an earlier one took
        // several pages.
        ++contadorPaginas;
        // The label belongs on the CT-e's first page, so that page is selected before writing, and
        // the sheet joins the document only afterwards.
        dacte.vaiParaPagina(0);
        dacte.texto(QRectF(180, 1, 25, 3.5), QStringLiteral("1/") + QString::number(contadorPaginas), 7, true, Qt::AlignRight | Qt::AlignVCenter);
        folha.acrescenta(dacte);
    }
    return folha;
}

// Goes through prepara, so it queries again and advances the page counter as well.
QByteArray RelatorioConferenciaCTe::pdf(db::Connection &c, int manual)
{
    return prepara(c, manual).pdf();
}

} // namespace korva::edoc_manager
