#include "edoc_manager/core/CartaFrete.h"

#include "platform/db/Connection.h"

#include <QSet>

#include <map>

namespace korva::edoc_manager {
namespace {

QString textoCarta(const db::ResultSet &r, int i, const char *coluna)
{
    const QVariant v = r.value(i, QString::fromLatin1(coluna));
    return v.isNull() ? QString() : v.toString().trimmed();
}

double numeroCarta(const db::ResultSet &r, int i, const char *coluna)
{
    return r.value(i, QString::fromLatin1(coluna)).toDouble();
}

QString listaCarta(int chave)
{
    return QStringLiteral("(SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = %1 AND SESSAO = KORVA.PKG_SESSAO.IDENTIFICADOR)").arg(chave);
}

ParteCartaFrete parteCarta(const db::ResultSet &r, int i, const QString &prefixo)
{
    const auto t = [&](const char *sufixo) {
        const QByteArray coluna = (prefixo + QLatin1String(sufixo)).toLatin1();
        return textoCarta(r, i, coluna.constData());
    };
    ParteCartaFrete p;
    p.nome = t("NOME");
    p.fantasia = t("FANTASIA");
    p.documento = t("DOC");
    p.inscricao = t("IE");
    p.logradouro = t("END");
    p.numero = t("NUM");
    p.endereco = p.numero.isEmpty() ? p.logradouro : p.logradouro + QStringLiteral(" - ") + p.numero;
    p.cep = t("CEP");
    p.cidade = t("CID");
    p.uf = t("UF");
    p.fone = t("FONE");
    return p;
}

// The columns of an entity under a prefix, for the joins of the letter.
QString colunasEntidade(const QString &alias, const QString &prefixo)
{
    return QStringLiteral("%1.NOME %2NOME, %1.NOME_FANTASIA %2FANTASIA, %1.CPF_CNPJ %2DOC, %1.RG_INSCRICAO %2IE, %1.ENDERECO %2END, "
                          "%1.NUMERO %2NUM, %1.CEP %2CEP, %1.CIDADE %2CID, %1.UF %2UF, %1.FONE %2FONE")
        .arg(alias, prefixo);
}

} // namespace

QString numeroCartaFrete(const QString &serie, const QString &numero)
{
    const QString junto = serie.trimmed() + numero.trimmed();
    bool ok = false;
    const qint64 n = junto.toLongLong(&ok);
    return ok ? QStringLiteral("%1").arg(n, 13, 10, QLatin1Char('0')) : junto.rightJustified(13, QLatin1Char('0'));
}

std::vector<LinhaCartaFrete> cartasFrete(db::Connection &c, int chave)
{
    const QString lista = listaCarta(chave), selecao = listaCarta(1);
    // The CT-e of both lists with their letter, trip order and trip, emitter and the five parties; the own
    // fleet left out.
    const db::ResultSet rc = c.query(
        QStringLiteral("SELECT F.ID_CTE_CARTA_FRETE, C.ID_CTE, C.SERIE, C.NUMERO_DOCUMENTO, C.CHAVE_ACESSO, C.DATA_EMISSAO, VP.ID_CTE_VIAGEM, "
                       "VP.REGISTRO_CIOT, F.TOTAL_SUBCONTRATACAO, F.VALOR_SUBCONTRATACAO, F.QUANTIDADE_ENTREGUE, F.PERCENTUAL_TOLERANCIA, "
                       "F.TIPO_TOLERANCIA, F.OUTROS_DESCONTOS, VP.CARTA_FRETE_SEGURO_VALOR, VP.CARTA_FRETE_PEDAGIO_VALOR, "
                       "VP.VALOR_INSS_SUBCONTRATADO, VP.VALOR_SEST_SENAT_SUBCONTRATADO, VP.VALOR_IRRF_SUBCONTRATADO, C.SUBCONTRATADO_ADIANTAMENTO, "
                       "C.TOMADOR_PAPEL, C.PRODUTO_PREDOMINANTE, C.VALOR_TOTAL_CARGA, C.VALOR_PRESTACAO_SERVICO_TOTAL, "
                       "COALESCE(C.ID_ENTIDADE_EMITENTE, E.ID_ENTIDADE) EMITENTE_ID_ENTIDADE, "
                       "E.RAZAO_SOCIAL EM_NOME, E.NOME_FANTASIA EM_FANTASIA, E.CGC EM_DOC, E.INSCRICAO_ESTADUAL EM_IE, E.ENDERECO EM_END, "
                       "E.NUMERO EM_NUM, E.CEP EM_CEP, E.CIDADE EM_CID, E.UF EM_UF, E.FONE EM_FONE, V.CODIGO_VEICULO, V.CODIGO_VEICULO2, "
                       "V.CODIGO_VEICULO3, V.CODIGO_VEICULO4, ") +
            colunasEntidade(QStringLiteral("R"), QStringLiteral("R0_")) + QStringLiteral(", ") + colunasEntidade(QStringLiteral("X"), QStringLiteral("R1_")) +
            QStringLiteral(", ") + colunasEntidade(QStringLiteral("B"), QStringLiteral("R2_")) + QStringLiteral(", ") +
            colunasEntidade(QStringLiteral("D"), QStringLiteral("R3_")) + QStringLiteral(", ") + colunasEntidade(QStringLiteral("T"), QStringLiteral("R4_")) +
            QStringLiteral(", ") + colunasEntidade(QStringLiteral("S"), QStringLiteral("SC_")) +
            QStringLiteral(" FROM KORVA_FIS.CTE C JOIN KORVA_FIS.CTE_CARTA_FRETE F ON F.ID_CTE = C.ID_CTE "
                           "JOIN KORVA_FIS.CTE_VIAGEM_PEDIDO VP ON VP.ID_CTE = C.ID_CTE JOIN KORVA_FIS.CTE_VIAGEM V ON V.ID_CTE_VIAGEM = VP.ID_CTE_VIAGEM "
                           "LEFT JOIN KORVA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = C.CODIGO_EMPRESA "
                           "LEFT JOIN KORVA_VEN.ENTIDADE R ON R.ID_ENTIDADE = C.REMETENTE_ID_ENTIDADE "
                           "LEFT JOIN KORVA_VEN.ENTIDADE X ON X.ID_ENTIDADE = C.EXPEDIDOR_ID_ENTIDADE "
                           "LEFT JOIN KORVA_VEN.ENTIDADE B ON B.ID_ENTIDADE = C.RECEBEDOR_ID_ENTIDADE "
                           "LEFT JOIN KORVA_VEN.ENTIDADE D ON D.ID_ENTIDADE = C.DESTINATARIO_ID_ENTIDADE "
                           "LEFT JOIN KORVA_VEN.ENTIDADE T ON T.ID_ENTIDADE = C.TOMADOR_ID_ENTIDADE "
                           "LEFT JOIN KORVA_VEN.ENTIDADE S ON S.ID_ENTIDADE = C.SUBCONTRATADO_ID_ENTIDADE "
                           "WHERE C.ID_CTE IN ") +
            selecao + QStringLiteral(" AND C.ID_CTE IN ") + lista +
            QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM KORVA_VEN.TRANSPORTADORA TR JOIN KORVA_FIS.EMPRESA EP ON EP.CGC = S.CPF_CNPJ "
                           "WHERE TR.ID_ENTIDADE = S.ID_ENTIDADE) "
                           "ORDER BY C.ID_CTE, F.ID_CTE_CARTA_FRETE"));

    const QString ctes = QStringLiteral(" IN ") + selecao + QStringLiteral(" AND ID_CTE IN ") + lista;
    // Drivers with their employee and the employee's entity.
    std::map<qint64, std::vector<std::array<QString, 10>>> motoristas;
    const db::ResultSet rm = c.query(QStringLiteral("SELECT M.ID_CTE, M.NOME, M.CPF, EN.RG_INSCRICAO, EN.FONE, EN.CIDADE, EN.UF, FU.CNH, FU.VALIDADE_CNH, "
                                                    "FU.NUMERO_PIS FROM KORVA_FIS.CTE_MOTORISTA M "
                                                    "LEFT JOIN KORVA_RH.FUNCIONARIO FU ON FU.CODIGO_FUNCIONARIO = M.CODIGO_FUNCIONARIO "
                                                    "LEFT JOIN KORVA_VEN.ENTIDADE EN ON EN.ID_ENTIDADE = FU.ID_ENTIDADE WHERE M.ID_CTE IN ") +
                                     selecao + QStringLiteral(" AND M.ID_CTE IN ") + lista +
                                     QStringLiteral(" ORDER BY M.ID_CTE, M.ID_CTE_MOTORISTA"));
    for (int i = 0; i < rm.rowCount(); ++i) {
        const QDate validade = rm.value(i, QStringLiteral("VALIDADE_CNH")).toDate();
        motoristas[rm.value(i, 0).toLongLong()].push_back(
            {textoCarta(rm, i, "NOME"), textoCarta(rm, i, "CPF"), textoCarta(rm, i, "RG_INSCRICAO"), textoCarta(rm, i, "FONE"),
             textoCarta(rm, i, "CIDADE"), textoCarta(rm, i, "UF"), textoCarta(rm, i, "CNH"),
             validade.isValid() ? validade.toString(QStringLiteral("dd/MM/yyyy")) : QString(), textoCarta(rm, i, "NUMERO_PIS"), QString()});
    }
    // Cargo lines: quantity and unit.
    std::map<qint64, QStringList> cargas;
    const db::ResultSet rq = c.query(QStringLiteral("SELECT ID_CTE, QUANTIDADE, TIPO_MEDIDA FROM KORVA_FIS.CTE_CARGA WHERE ID_CTE") + ctes +
                                     QStringLiteral(" ORDER BY ID_CTE, ID_CTE_CARGA"));
    for (int i = 0; i < rq.rowCount(); ++i) {
        const double q = rq.value(i, 1).toDouble();
        cargas[rq.value(i, 0).toLongLong()] << QString::number(q, 'g', 15) + QLatin1Char(' ') + textoCarta(rq, i, "TIPO_MEDIDA");
    }
    // The invoices carried: the number, or characters 26 to 34 of the NF-e key.
    std::map<qint64, QStringList> notas;
    const db::ResultSet rd = c.query(QStringLiteral("SELECT ID_CTE, NUMERO, CHAVE_ACESSO FROM KORVA_FIS.CTE_DOCUMENTO WHERE ID_CTE") + ctes +
                                     QStringLiteral(" ORDER BY ID_CTE, ID_CTE_DOCUMENTO"));
    for (int i = 0; i < rd.rowCount(); ++i) {
        const QString numero = textoCarta(rd, i, "NUMERO");
        notas[rd.value(i, 0).toLongLong()] << (numero.isEmpty() ? textoCarta(rd, i, "CHAVE_ACESSO").mid(25, 9) : numero);
    }
    // The vehicles of the trips: the asset's brand, else the description's first 30 characters; plate and its town and state.
    std::map<qint64, VeiculoCartaFrete> veiculos;
    {
        QSet<qint64> codigos;
        for (int i = 0; i < rc.rowCount(); ++i)
            for (const char *coluna : {"CODIGO_VEICULO", "CODIGO_VEICULO2", "CODIGO_VEICULO3", "CODIGO_VEICULO4"})
                if (!rc.value(i, QString::fromLatin1(coluna)).isNull())
                    codigos.insert(rc.value(i, QString::fromLatin1(coluna)).toLongLong());
        if (!codigos.isEmpty()) {
            QStringList lista;
            for (const qint64 codigo : codigos)
                lista << QString::number(codigo);
            const db::ResultSet rv = c.query(
                QStringLiteral("SELECT Q.CODIGO_EQUIPAMENTO, MB.DESCRICAO MARCA, Q.DESCRICAO, Q.NUMERO_PLACA, Q.PLACA, Q.CIDADE_PLACA, Q.UF_PLACA "
                               "FROM KORVA_FRO.EQUIPAMENTO Q LEFT JOIN KORVA_FIS.BEM BE ON BE.ID_BEM = Q.ID_BEM "
                               "LEFT JOIN KORVA_FIS.MARCA_BEM MB ON MB.ID_MARCA_BEM = BE.ID_MARCA_BEM WHERE Q.CODIGO_EQUIPAMENTO IN (") +
                lista.join(QLatin1Char(',')) + QLatin1Char(')'));
            for (int i = 0; i < rv.rowCount(); ++i) {
                VeiculoCartaFrete v;
                v.codigo = textoCarta(rv, i, "CODIGO_EQUIPAMENTO");
                v.marca = textoCarta(rv, i, "MARCA");
                if (v.marca.isEmpty())
                    v.marca = textoCarta(rv, i, "DESCRICAO").left(30).trimmed();
                v.placa = textoCarta(rv, i, "NUMERO_PLACA");
                if (v.placa.isEmpty())
                    v.placa = textoCarta(rv, i, "PLACA");
                v.cidade = textoCarta(rv, i, "CIDADE_PLACA");
                v.uf = textoCarta(rv, i, "UF_PLACA");
                veiculos[rv.value(i, 0).toLongLong()] = v;
            }
        }
    }
    const QString funcionario = c.scalar(QStringLiteral("SELECT NOME FROM KORVA_RH.FUNCIONARIO WHERE UPPER(USERNAME) = UPPER(TRIM(USER))")).toString().trimmed();

    std::vector<LinhaCartaFrete> cartas;
    for (int i = 0; i < rc.rowCount(); ++i) {
        LinhaCartaFrete l;
        l.sequencialCartaFrete = numeroCarta(rc, i, "ID_CTE_CARTA_FRETE");
        l.idCte = numeroCarta(rc, i, "ID_CTE");
        l.idCteViagem = numeroCarta(rc, i, "ID_CTE_VIAGEM");
        l.emitenteIdEntidade = numeroCarta(rc, i, "EMITENTE_ID_ENTIDADE");
        l.serie = textoCarta(rc, i, "SERIE");
        l.numeroDocumento = textoCarta(rc, i, "NUMERO_DOCUMENTO");
        l.chaveAcesso = textoCarta(rc, i, "CHAVE_ACESSO");
        l.numeroCartaFrete = numeroCartaFrete(l.serie, l.numeroDocumento);
        l.dataEmissao = rc.value(i, QStringLiteral("DATA_EMISSAO")).toDate();
        l.registroCiot = textoCarta(rc, i, "REGISTRO_CIOT");
        l.totalSubcontratacao = numeroCarta(rc, i, "TOTAL_SUBCONTRATACAO");
        l.valorCombinado = numeroCarta(rc, i, "VALOR_SUBCONTRATACAO");
        l.quantidadeEntregue = numeroCarta(rc, i, "QUANTIDADE_ENTREGUE");
        l.percentualTolerancia = numeroCarta(rc, i, "PERCENTUAL_TOLERANCIA");
        l.tipoTolerancia = textoCarta(rc, i, "TIPO_TOLERANCIA").left(1);
        l.outrosDescontos = numeroCarta(rc, i, "OUTROS_DESCONTOS");
        l.valorSeguro = numeroCarta(rc, i, "CARTA_FRETE_SEGURO_VALOR");
        l.valorPedagio = numeroCarta(rc, i, "CARTA_FRETE_PEDAGIO_VALOR");
        l.valorInss = numeroCarta(rc, i, "VALOR_INSS_SUBCONTRATADO");
        l.valorSestSenat = numeroCarta(rc, i, "VALOR_SEST_SENAT_SUBCONTRATADO");
        l.valorIrrf = numeroCarta(rc, i, "VALOR_IRRF_SUBCONTRATADO");
        l.adiantamento = numeroCarta(rc, i, "SUBCONTRATADO_ADIANTAMENTO");
        l.saldoReceber = l.totalSubcontratacao - l.valorInss - l.valorSestSenat - l.adiantamento - l.valorPedagio - l.valorIrrf - l.valorSeguro;
        l.funcionario = funcionario;
        l.emitente = parteCarta(rc, i, QStringLiteral("EM_"));
        l.emitenteLogradouroCompleto = l.emitente.logradouro + QStringLiteral(" - ") + l.emitente.numero;
        l.emitenteCepCompleto = l.emitente.cep + QStringLiteral(" - ") + l.emitente.cidade + QStringLiteral(" - ") + l.emitente.uf;
        l.tomadorPapel = rc.value(i, QStringLiteral("TOMADOR_PAPEL")).isNull() ? 4 : rc.value(i, QStringLiteral("TOMADOR_PAPEL")).toInt();
        const int papel = l.tomadorPapel >= 0 && l.tomadorPapel <= 4 ? l.tomadorPapel : 4;
        l.tomador = parteCarta(rc, i, QStringLiteral("R%1_").arg(papel));
        // The shipper, receiver and recipient print their company name as the trade name.
        if (papel >= 1 && papel <= 3)
            l.tomador.fantasia = l.tomador.nome;
        l.subcontratado = parteCarta(rc, i, QStringLiteral("SC_"));
        const ParteCartaFrete expedidor = parteCarta(rc, i, QStringLiteral("R1_")), recebedor = parteCarta(rc, i, QStringLiteral("R2_"));
        const auto local = [](const ParteCartaFrete &p) { return p.endereco.isEmpty() ? p.nome : p.nome + QStringLiteral(" - ") + p.endereco; };
        l.expedidor = local(expedidor);
        l.recebedor = local(recebedor);
        l.produtoPredominante = textoCarta(rc, i, "PRODUTO_PREDOMINANTE");
        l.valorTotalCarga = numeroCarta(rc, i, "VALOR_TOTAL_CARGA");
        l.valorPrestacaoServicoTotal = numeroCarta(rc, i, "VALOR_PRESTACAO_SERVICO_TOTAL");
        const qint64 id = qint64(l.idCte);
        l.notasFiscais = notas[id].join(QLatin1Char(','));
        int slot = 0;
        for (const char *coluna : {"CODIGO_VEICULO", "CODIGO_VEICULO2", "CODIGO_VEICULO3", "CODIGO_VEICULO4"}) {
            const QVariant codigo = rc.value(i, QString::fromLatin1(coluna));
            if (!codigo.isNull())
                l.veiculos[std::size_t(slot)] = veiculos[codigo.toLongLong()];
            ++slot;
        }
        // One letter per driver and cargo line; none of either still gives one.
        const std::vector<std::array<QString, 10>> semMotorista{{}};
        const auto &ms = motoristas.count(id) ? motoristas[id] : semMotorista;
        const QStringList qs = cargas.count(id) ? cargas[id] : QStringList{QString()};
        for (const auto &m : ms)
            for (const QString &q : qs) {
                LinhaCartaFrete copia = l;
                copia.motorista.nome = m[0];
                copia.motorista.documento = m[1];
                copia.motoristaRg = m[2];
                copia.motorista.fone = m[3];
                copia.motorista.cidade = m[4];
                copia.motorista.uf = m[5];
                copia.motoristaCnh = m[6];
                copia.motoristaValidadeCnh = m[7];
                copia.numeroPis = m[8];
                copia.quantidade = q;
                cartas.push_back(std::move(copia));
            }
    }
    return cartas;
}

QList<CTeCartaFrete> ctesSelecionadosCartaFrete(db::Connection &c)
{
    const db::ResultSet r = c.query(
        QStringLiteral("SELECT C.ID_CTE, C.SITUACAO, C.NUMERO_DOCUMENTO, C.FORMA_EMISSAO, "
                       "CASE WHEN EXISTS (SELECT 1 FROM KORVA_FIS.CTE_CARTA_FRETE F JOIN KORVA_FIS.CTE_CARTA_FRETE_EMISSAO M "
                       "ON M.ID_CTE_CARTA_FRETE = F.ID_CTE_CARTA_FRETE WHERE F.ID_CTE = C.ID_CTE) THEN 1 ELSE 0 END IMPRESSA "
                       "FROM KORVA_FIS.CTE C WHERE C.ID_CTE IN ") +
        listaCarta(1) + QStringLiteral(" ORDER BY C.DATA_EMISSAO, C.SERIE, C.NUMERO_DOCUMENTO, C.ID_CTE"));
    QList<CTeCartaFrete> ctes;
    for (int i = 0; i < r.rowCount(); ++i) {
        CTeCartaFrete cte;
        cte.idCte = r.value(i, 0).toDouble();
        cte.situacao = textoCarta(r, i, "SITUACAO");
        cte.numeroDocumento = textoCarta(r, i, "NUMERO_DOCUMENTO");
        cte.formaEmissao = r.value(i, 3).isNull() ? 1 : r.value(i, 3).toInt();
        cte.impressa = r.value(i, 4).toInt() == 1;
        ctes << cte;
    }
    return ctes;
}

SeparacaoCartaFrete separaCartasFrete(const QList<CTeCartaFrete> &ctes)
{
    SeparacaoCartaFrete s;
    for (const CTeCartaFrete &cte : ctes) {
        if (cte.situacao != QLatin1String("A") && cte.formaEmissao == 1) {
            s.avisos << QStringLiteral("O CT-e ") + cte.numeroDocumento + QStringLiteral(" Não esta com situação Autorizada! Por favor Verifique.");
            continue;
        }
        (cte.impressa ? s.impressas : s.novas) << qint64(cte.idCte);
    }
    return s;
}

bool possuiSegundaViaCartaFrete(db::Connection &c)
{
    return !c.scalar(QStringLiteral("SELECT 1 FROM KORVA_FIS.PARAMETROS_USUARIO_2VIA WHERE USUARIO = TRIM(USER)")).isNull();
}

void registrarEmissaoCartaFrete(db::Connection &c, double sequencialCartaFrete)
{
    const qint64 id = c.nextSequenceValue(QStringLiteral("KORVA_FIS.SQ_CTE_CARTA_FRETE_EMISSAO"));
    const bool propria = !c.inTransaction();
    if (propria)
        c.startTransaction();
    try {
        c.execute(QStringLiteral("INSERT INTO KORVA_FIS.CTE_CARTA_FRETE_EMISSAO (ID_CTE_CARTA_FRETE_EMISSAO, ID_CTE_CARTA_FRETE, USUARIO, DATA) "
                                 "VALUES (:ID, :CARTA, :USUARIO, :DATA)"),
                  db::Params{}
                      .set(QStringLiteral("ID"), id)
                      .set(QStringLiteral("CARTA"), sequencialCartaFrete, db::ParamType::Float)
                      .set(QStringLiteral("USUARIO"), c.scalar(QStringLiteral("SELECT USER FROM DUAL")).toString().trimmed())
                      .set(QStringLiteral("DATA"), c.scalar(QStringLiteral("SELECT SYSDATE FROM DUAL")).toDateTime()));
        if (propria)
            c.commit();
    } catch (...) {
        if (propria)
            c.rollback();
        throw;
    }
}

QString perguntaReimpressaoCartaFrete(const std::vector<LinhaCartaFrete> &cartas)
{
    QStringList numeros;
    for (const LinhaCartaFrete &l : cartas) {
        const QString n = QString::number(l.numeroCartaFrete.toLongLong());
        if (!numeros.contains(n))
            numeros << n;
    }
    return QStringLiteral("Carta Frete  Nº [") + numeros.join(QStringLiteral(", ")) + QStringLiteral("] já impressa.") + QLatin1Char('\r') +
           QStringLiteral("Deseja reimprimir?");
}

bool retirarCabecalhoCartaFrete(db::Connection &c, double emitenteIdEntidade)
{
    return !c.scalar(QStringLiteral("SELECT 1 FROM KORVA_VEN.PARAMETROS WHERE SEQUENCIAL_TRANSPORTADORA = :T AND RETIRAR_CABECALHO_CARTA_FRETE = 1"),
                     db::Params{}.set(QStringLiteral("T"), emitenteIdEntidade, db::ParamType::Float))
                .isNull();
}

TextosCartaFrete textosCartaFrete(const LinhaCartaFrete &carta, bool retirarCabecalho)
{
    TextosCartaFrete t;
    const QString atencao = QStringLiteral("A T E N Ç Ã O");
    const bool ciot = !carta.registroCiot.isEmpty();
    if (ciot) {
        t.memo3 = QStringList{atencao, QStringLiteral("NÃO NEGOGIAVEL EM POSTOS DE COMBUSTÍVEIS"), QStringLiteral("REGISTRO NO CIOT: ") + carta.registroCiot};
        t.memo1 = t.memo3;
        t.memo2 = t.memo3;
        t.contrato = QStringLiteral("CONTRATO DE TRANSPORTES");
        t.rodoviario = QStringLiteral("RODOVIÁRIO DE BENS");
    } else {
        t.memo3 = QStringList{atencao, QStringLiteral("VALIDO PARA TROCA EM POSTOS DE COMBUSTÍVEIS"), QStringLiteral("EM ATÉ 10 DIAS DA EMISSÃO")};
        t.memo1 = QStringList{atencao, QStringLiteral("NO PAGAMENTO DE ADIANTAMENTO CHECAR NOTA FISCAL,"), QStringLiteral("PLACA E DADOS DO MOTORISTA")};
        t.memo2 = QStringList{atencao, QStringLiteral("NÃO VALE PARA RECEBIMENTO DE FRETE")};
        t.contrato = QStringLiteral("CARTA FRETE");
    }
    if (retirarCabecalho) {
        // The carrier's letter keeps the header only when it carries a CIOT; the title goes in either case.
        t.cabecalhoVisivel = ciot;
        t.contratoVisivel = false;
    }
    return t;
}

void geraNotaEntradaCartaFrete(db::Connection &c, const std::vector<LinhaCartaFrete> &novas, const std::vector<LinhaCartaFrete> &impressas)
{
    // A letter that has its entry invoice gets no other: an issued one, and a new one that was only previewed
    // before (a preview records no issue, so the letter comes back as new when it is printed).
    QSet<qint64> feitos;
    const auto gera = [&](const LinhaCartaFrete &l) {
        if (feitos.contains(qint64(l.idCte)))
            return;
        feitos.insert(qint64(l.idCte));
        const QVariant nota = c.scalar(QStringLiteral("SELECT SEQUENCIAL_NOTA_ENTRADA FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_CARTA_FRETE = :F"),
                                       db::Params{}.set(QStringLiteral("F"), l.sequencialCartaFrete, db::ParamType::Float));
        if (!nota.isNull())
            return;
        c.execute(QStringLiteral("BEGIN KORVA_FIS.PKG_CTE.gerar_nota_entrada_carta_frete(:ID_CTE); END;"),
                  db::Params{}.set(QStringLiteral("ID_CTE"), l.idCte, db::ParamType::Float));
    };
    for (const LinhaCartaFrete &l : novas)
        gera(l);
    for (const LinhaCartaFrete &l : impressas)
        gera(l);
}

} // namespace korva::edoc_manager
