-- The server database of Quillon, for SQLite and PostgreSQL. Statements end with a semicolon
-- at the line end. AUTO_ID stands for the dialect's auto-numbered primary key, CREATE_VIEW
-- for its way of creating a view that may already exist.

-- Per-stock fundamentals behind mainview: the scalar figures of each stock, and its yearly
-- figures, one row per stock and year.
create table if not exists stockinfo (
  code text primary key,
  name text,
  legalrep text,
  industry text,
  totalshares double precision,
  floatshares double precision,
  marketvalue double precision,
  website text,
  listdate text,
  price double precision,
  pe double precision,
  roe double precision,
  pb double precision,
  ps double precision,
  debtratio double precision,
  grossmargin double precision,
  avgroe double precision,
  avgrevenuegrowth double precision,
  avgprofitgrowth double precision,
  avgequitygrowth double precision
);

create table if not exists yearfigures (
  code text not null,
  year integer not null,
  revenuegrowth double precision,
  profitgrowth double precision,
  equitygrowth double precision,
  roe double precision,
  pe double precision,
  pb double precision,
  netprofit double precision,
  grossmargin double precision,
  debtratio double precision,
  totalassets double precision,
  equity double precision,
  eps double precision,
  bvps double precision,
  revenue double precision,
  sellingexp double precision,
  adminexp double precision,
  financeexp double precision,
  operatingprofit double precision,
  nonoperating double precision,
  cashreceived double precision,
  operatingcf double precision,
  investingcf double precision,
  financingcf double precision,
  price double precision,
  primary key (code, year)
);

-- The derived fields of a stock (股价, PE, the averages, …) that the import computed from its
-- yearly figures rather than took from the stocks file: computed again by every later import.
create table if not exists importcomputed (
  code text not null,
  field text not null,
  primary key (code, field)
);

-- The market valuation tables (market, market2) and the per-year PE and PB tables are named
-- by the years of the data year: the program creates them.

create table if not exists stockdata (
  date text not null,
  stockcode text not null,
  stockname text,
  today double precision,
  count double precision,
  open double precision,
  high double precision,
  low double precision,
  amount double precision
);
-- The codes whose daily prices an import wrote, each with the number of the latest import that
-- did (one more than any before): the price store reads again only the codes changed since it
-- last looked.
create table if not exists pricechanges (
  stockcode text primary key,
  changed integer not null
);
-- Covering the breakout study's reads: a stock's prices in date order come from the index alone.
-- It replaces the index on (stockcode, date) of older databases.
drop index if exists stockdata_code_date;
create index if not exists stockdata_code_date_prices on stockdata (stockcode, date, count, today);

create table if not exists "user" (
  loginname text primary key,
  pass text,
  name text,
  phone text,
  qq text,
  address text,
  email text,
  msn text,
  applydate text
);

-- The one parameter row: inuse 0 when data is available, the last data update, the newest
-- program version, the server's time and the data year.
create table if not exists inuse (
  inuse text,
  updatetime text,
  version text,
  curtime text,
  curyear text
);

create table if not exists log (
  loginname text,
  logintime text,
  host text
);

create table if not exists stockchild (
  id AUTO_ID,
  code text,
  childcode text,
  childname text,
  childcount text,
  childvalue text,
  buydate text,
  oldprice text,
  buyprice text,
  expirationdate text
);

create table if not exists stockwave (
  code text,
  code2 text,
  date text,
  date2 text
);

create table if not exists Week52Top (
  code text,
  year integer,
  month integer,
  growth double precision,
  growthhalf double precision,
  growth2 double precision,
  growth1year double precision,
  growth2year double precision,
  growth3year double precision,
  price1 double precision,
  price2 double precision,
  date1 text,
  date2 text,
  moneyavg double precision,
  moneyavgshort double precision,
  moneyavgmiddle double precision
);
create index if not exists week52top_year_month on Week52Top (year, month);

create table if not exists Week52Top2 (
  code text,
  year integer,
  month integer,
  growth double precision,
  price1 double precision,
  price2 double precision,
  moneyavg double precision,
  moneyavgshort double precision,
  moneyavgmiddle double precision
);

create index if not exists week52top2_code_year on Week52Top2 (code, year);

create table if not exists Week52Top3 (
  code text,
  year integer,
  growth double precision
);

create table if not exists descode (
  code text,
  year integer,
  month integer,
  timestamp text
);

create index if not exists descode_year_month on descode (year, month);

create table if not exists buystock (
  code text,
  name text,
  date text,
  date2 text,
  status text
);

create table if not exists stockholder (
  code text,
  date text,
  count double precision
);

create index if not exists stockholder_code on stockholder (code);

create table if not exists zxb (
  code text primary key
);

create table if not exists baseinfo (
  code text primary key,
  date text
);

-- type is the averaging window in days, as text: "7", "15", "30", "90", "120", "250", "360".
create table if not exists trunoverrateavg (
  id AUTO_ID,
  code text,
  rate double precision,
  type text
);

-- The import replaces a stock's window, a holding quarter or an adjusted month by its key.
create index if not exists trunoverrateavg_code_type on trunoverrateavg (code, type);

create table if not exists block (
  blockname text
);

create table if not exists block2 (
  blockname text
);

create table if not exists block3 (
  blockname text,
  type integer,
  scale1 double precision,
  scale2 double precision,
  money1 double precision,
  money2 double precision
);

create table if not exists fundholdstock (
  code text,
  date text,
  count double precision,
  realcount double precision,
  price double precision,
  total double precision,
  totalscale double precision,
  totalscale2 double precision
);

create index if not exists fundholdstock_code_date on fundholdstock (code, date);

create table if not exists fqprice (
  code text,
  date text,
  price double precision
);

create index if not exists fqprice_code_date on fqprice (code, date);

-- One row per stock: the 20 scalar figures, then ten groups of the 24 yearly figures. Group y
-- holds the year curyear - 9 + y, so the last group is the data year.
CREATE_VIEW mainview as
select
  s.code,
  s.name,
  s.legalrep,
  s.industry,
  s.totalshares,
  s.floatshares,
  s.marketvalue,
  s.website,
  s.listdate,
  s.price,
  s.pe,
  s.roe,
  s.pb,
  s.ps,
  s.debtratio,
  s.grossmargin,
  s.avgroe,
  s.avgrevenuegrowth,
  s.avgprofitgrowth,
  s.avgequitygrowth,
  y0.revenuegrowth as y0_revenuegrowth,
  y0.profitgrowth as y0_profitgrowth,
  y0.equitygrowth as y0_equitygrowth,
  y0.roe as y0_roe,
  y0.pe as y0_pe,
  y0.pb as y0_pb,
  y0.netprofit as y0_netprofit,
  y0.grossmargin as y0_grossmargin,
  y0.debtratio as y0_debtratio,
  y0.totalassets as y0_totalassets,
  y0.equity as y0_equity,
  y0.eps as y0_eps,
  y0.bvps as y0_bvps,
  y0.revenue as y0_revenue,
  y0.sellingexp as y0_sellingexp,
  y0.adminexp as y0_adminexp,
  y0.financeexp as y0_financeexp,
  y0.operatingprofit as y0_operatingprofit,
  y0.nonoperating as y0_nonoperating,
  y0.cashreceived as y0_cashreceived,
  y0.operatingcf as y0_operatingcf,
  y0.investingcf as y0_investingcf,
  y0.financingcf as y0_financingcf,
  y0.price as y0_price,
  y1.revenuegrowth as y1_revenuegrowth,
  y1.profitgrowth as y1_profitgrowth,
  y1.equitygrowth as y1_equitygrowth,
  y1.roe as y1_roe,
  y1.pe as y1_pe,
  y1.pb as y1_pb,
  y1.netprofit as y1_netprofit,
  y1.grossmargin as y1_grossmargin,
  y1.debtratio as y1_debtratio,
  y1.totalassets as y1_totalassets,
  y1.equity as y1_equity,
  y1.eps as y1_eps,
  y1.bvps as y1_bvps,
  y1.revenue as y1_revenue,
  y1.sellingexp as y1_sellingexp,
  y1.adminexp as y1_adminexp,
  y1.financeexp as y1_financeexp,
  y1.operatingprofit as y1_operatingprofit,
  y1.nonoperating as y1_nonoperating,
  y1.cashreceived as y1_cashreceived,
  y1.operatingcf as y1_operatingcf,
  y1.investingcf as y1_investingcf,
  y1.financingcf as y1_financingcf,
  y1.price as y1_price,
  y2.revenuegrowth as y2_revenuegrowth,
  y2.profitgrowth as y2_profitgrowth,
  y2.equitygrowth as y2_equitygrowth,
  y2.roe as y2_roe,
  y2.pe as y2_pe,
  y2.pb as y2_pb,
  y2.netprofit as y2_netprofit,
  y2.grossmargin as y2_grossmargin,
  y2.debtratio as y2_debtratio,
  y2.totalassets as y2_totalassets,
  y2.equity as y2_equity,
  y2.eps as y2_eps,
  y2.bvps as y2_bvps,
  y2.revenue as y2_revenue,
  y2.sellingexp as y2_sellingexp,
  y2.adminexp as y2_adminexp,
  y2.financeexp as y2_financeexp,
  y2.operatingprofit as y2_operatingprofit,
  y2.nonoperating as y2_nonoperating,
  y2.cashreceived as y2_cashreceived,
  y2.operatingcf as y2_operatingcf,
  y2.investingcf as y2_investingcf,
  y2.financingcf as y2_financingcf,
  y2.price as y2_price,
  y3.revenuegrowth as y3_revenuegrowth,
  y3.profitgrowth as y3_profitgrowth,
  y3.equitygrowth as y3_equitygrowth,
  y3.roe as y3_roe,
  y3.pe as y3_pe,
  y3.pb as y3_pb,
  y3.netprofit as y3_netprofit,
  y3.grossmargin as y3_grossmargin,
  y3.debtratio as y3_debtratio,
  y3.totalassets as y3_totalassets,
  y3.equity as y3_equity,
  y3.eps as y3_eps,
  y3.bvps as y3_bvps,
  y3.revenue as y3_revenue,
  y3.sellingexp as y3_sellingexp,
  y3.adminexp as y3_adminexp,
  y3.financeexp as y3_financeexp,
  y3.operatingprofit as y3_operatingprofit,
  y3.nonoperating as y3_nonoperating,
  y3.cashreceived as y3_cashreceived,
  y3.operatingcf as y3_operatingcf,
  y3.investingcf as y3_investingcf,
  y3.financingcf as y3_financingcf,
  y3.price as y3_price,
  y4.revenuegrowth as y4_revenuegrowth,
  y4.profitgrowth as y4_profitgrowth,
  y4.equitygrowth as y4_equitygrowth,
  y4.roe as y4_roe,
  y4.pe as y4_pe,
  y4.pb as y4_pb,
  y4.netprofit as y4_netprofit,
  y4.grossmargin as y4_grossmargin,
  y4.debtratio as y4_debtratio,
  y4.totalassets as y4_totalassets,
  y4.equity as y4_equity,
  y4.eps as y4_eps,
  y4.bvps as y4_bvps,
  y4.revenue as y4_revenue,
  y4.sellingexp as y4_sellingexp,
  y4.adminexp as y4_adminexp,
  y4.financeexp as y4_financeexp,
  y4.operatingprofit as y4_operatingprofit,
  y4.nonoperating as y4_nonoperating,
  y4.cashreceived as y4_cashreceived,
  y4.operatingcf as y4_operatingcf,
  y4.investingcf as y4_investingcf,
  y4.financingcf as y4_financingcf,
  y4.price as y4_price,
  y5.revenuegrowth as y5_revenuegrowth,
  y5.profitgrowth as y5_profitgrowth,
  y5.equitygrowth as y5_equitygrowth,
  y5.roe as y5_roe,
  y5.pe as y5_pe,
  y5.pb as y5_pb,
  y5.netprofit as y5_netprofit,
  y5.grossmargin as y5_grossmargin,
  y5.debtratio as y5_debtratio,
  y5.totalassets as y5_totalassets,
  y5.equity as y5_equity,
  y5.eps as y5_eps,
  y5.bvps as y5_bvps,
  y5.revenue as y5_revenue,
  y5.sellingexp as y5_sellingexp,
  y5.adminexp as y5_adminexp,
  y5.financeexp as y5_financeexp,
  y5.operatingprofit as y5_operatingprofit,
  y5.nonoperating as y5_nonoperating,
  y5.cashreceived as y5_cashreceived,
  y5.operatingcf as y5_operatingcf,
  y5.investingcf as y5_investingcf,
  y5.financingcf as y5_financingcf,
  y5.price as y5_price,
  y6.revenuegrowth as y6_revenuegrowth,
  y6.profitgrowth as y6_profitgrowth,
  y6.equitygrowth as y6_equitygrowth,
  y6.roe as y6_roe,
  y6.pe as y6_pe,
  y6.pb as y6_pb,
  y6.netprofit as y6_netprofit,
  y6.grossmargin as y6_grossmargin,
  y6.debtratio as y6_debtratio,
  y6.totalassets as y6_totalassets,
  y6.equity as y6_equity,
  y6.eps as y6_eps,
  y6.bvps as y6_bvps,
  y6.revenue as y6_revenue,
  y6.sellingexp as y6_sellingexp,
  y6.adminexp as y6_adminexp,
  y6.financeexp as y6_financeexp,
  y6.operatingprofit as y6_operatingprofit,
  y6.nonoperating as y6_nonoperating,
  y6.cashreceived as y6_cashreceived,
  y6.operatingcf as y6_operatingcf,
  y6.investingcf as y6_investingcf,
  y6.financingcf as y6_financingcf,
  y6.price as y6_price,
  y7.revenuegrowth as y7_revenuegrowth,
  y7.profitgrowth as y7_profitgrowth,
  y7.equitygrowth as y7_equitygrowth,
  y7.roe as y7_roe,
  y7.pe as y7_pe,
  y7.pb as y7_pb,
  y7.netprofit as y7_netprofit,
  y7.grossmargin as y7_grossmargin,
  y7.debtratio as y7_debtratio,
  y7.totalassets as y7_totalassets,
  y7.equity as y7_equity,
  y7.eps as y7_eps,
  y7.bvps as y7_bvps,
  y7.revenue as y7_revenue,
  y7.sellingexp as y7_sellingexp,
  y7.adminexp as y7_adminexp,
  y7.financeexp as y7_financeexp,
  y7.operatingprofit as y7_operatingprofit,
  y7.nonoperating as y7_nonoperating,
  y7.cashreceived as y7_cashreceived,
  y7.operatingcf as y7_operatingcf,
  y7.investingcf as y7_investingcf,
  y7.financingcf as y7_financingcf,
  y7.price as y7_price,
  y8.revenuegrowth as y8_revenuegrowth,
  y8.profitgrowth as y8_profitgrowth,
  y8.equitygrowth as y8_equitygrowth,
  y8.roe as y8_roe,
  y8.pe as y8_pe,
  y8.pb as y8_pb,
  y8.netprofit as y8_netprofit,
  y8.grossmargin as y8_grossmargin,
  y8.debtratio as y8_debtratio,
  y8.totalassets as y8_totalassets,
  y8.equity as y8_equity,
  y8.eps as y8_eps,
  y8.bvps as y8_bvps,
  y8.revenue as y8_revenue,
  y8.sellingexp as y8_sellingexp,
  y8.adminexp as y8_adminexp,
  y8.financeexp as y8_financeexp,
  y8.operatingprofit as y8_operatingprofit,
  y8.nonoperating as y8_nonoperating,
  y8.cashreceived as y8_cashreceived,
  y8.operatingcf as y8_operatingcf,
  y8.investingcf as y8_investingcf,
  y8.financingcf as y8_financingcf,
  y8.price as y8_price,
  y9.revenuegrowth as y9_revenuegrowth,
  y9.profitgrowth as y9_profitgrowth,
  y9.equitygrowth as y9_equitygrowth,
  y9.roe as y9_roe,
  y9.pe as y9_pe,
  y9.pb as y9_pb,
  y9.netprofit as y9_netprofit,
  y9.grossmargin as y9_grossmargin,
  y9.debtratio as y9_debtratio,
  y9.totalassets as y9_totalassets,
  y9.equity as y9_equity,
  y9.eps as y9_eps,
  y9.bvps as y9_bvps,
  y9.revenue as y9_revenue,
  y9.sellingexp as y9_sellingexp,
  y9.adminexp as y9_adminexp,
  y9.financeexp as y9_financeexp,
  y9.operatingprofit as y9_operatingprofit,
  y9.nonoperating as y9_nonoperating,
  y9.cashreceived as y9_cashreceived,
  y9.operatingcf as y9_operatingcf,
  y9.investingcf as y9_investingcf,
  y9.financingcf as y9_financingcf,
  y9.price as y9_price
from stockinfo s
  left join yearfigures y0 on y0.code = s.code and y0.year = (select cast(curyear as integer) from inuse) - 9
  left join yearfigures y1 on y1.code = s.code and y1.year = (select cast(curyear as integer) from inuse) - 8
  left join yearfigures y2 on y2.code = s.code and y2.year = (select cast(curyear as integer) from inuse) - 7
  left join yearfigures y3 on y3.code = s.code and y3.year = (select cast(curyear as integer) from inuse) - 6
  left join yearfigures y4 on y4.code = s.code and y4.year = (select cast(curyear as integer) from inuse) - 5
  left join yearfigures y5 on y5.code = s.code and y5.year = (select cast(curyear as integer) from inuse) - 4
  left join yearfigures y6 on y6.code = s.code and y6.year = (select cast(curyear as integer) from inuse) - 3
  left join yearfigures y7 on y7.code = s.code and y7.year = (select cast(curyear as integer) from inuse) - 2
  left join yearfigures y8 on y8.code = s.code and y8.year = (select cast(curyear as integer) from inuse) - 1
  left join yearfigures y9 on y9.code = s.code and y9.year = (select cast(curyear as integer) from inuse) - 0;
